/*
 * Checks CurveExchange, where a writer publishes a curve by filling writerCopy and passing it to
 * write, and a reader gets the latest published curve from read. Every curve published here has
 * all eight values equal to one number. A single comparison therefore shows which write a read
 * returned and whether it mixed two.
 */
#include "processor/CurveExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
Model::Curve curveWithAll (float value)
{
    return { value, value, value, value, value, value, value, value };
}

void expectCurve (const Model::Curve& curve, float value)
{
    for (auto v : { curve.startPointX, curve.startPointY, curve.control1X, curve.control1Y,
                    curve.control2X, curve.control2Y, curve.endPointX, curve.endPointY })
        EXPECT_EQ (v, value);
}

void publish (CurveExchange& exchange, float value)
{
    exchange.writerCopy = curveWithAll (value);
    exchange.write (exchange.writerCopy);
}
} // namespace

TEST (CurveExchange, ReadsZerosBeforeAnyWrite)
{
    CurveExchange exchange;
    // Before any write, read returns all eight values as zero.
    expectCurve (exchange.read(), 0.0f);
}

TEST (CurveExchange, ReadAfterWriteReturnsItAgainUntilTheNextWrite)
{
    CurveExchange exchange;
    publish (exchange, 7.0f);
    expectCurve (exchange.read(), 7.0f);
    expectCurve (exchange.read(), 7.0f);
}

// After one read, the writer has to skip the reader's slot however often it goes round the ring.
TEST (CurveExchange, ReadReturnsTheLastOfManyWrites)
{
    // readFirst is read once after a first write of -1, so its writer has a slot held by that read
    // to avoid; neverRead has no such slot. Both must return the last of the writes.
    for (const int writes : { 1, 4, 5, 8, 23 })
    {
        SCOPED_TRACE (writes);

        CurveExchange readFirst;
        publish (readFirst, -1.0f);
        (void) readFirst.read();

        CurveExchange neverRead;

        for (int i = 1; i <= writes; ++i)
        {
            publish (readFirst, static_cast<float> (i));
            publish (neverRead, static_cast<float> (i));
        }

        expectCurve (readFirst.read(), static_cast<float> (writes));
        expectCurve (neverRead.read(), static_cast<float> (writes));
    }
}

// Each published curve has all eight values equal, so a reader that ever sees a mix of two
// curves has read a slot while it was being filled. Run under ThreadSanitizer as well.
TEST (CurveExchange, ConcurrentReaderNeverSeesATornCurve)
{
    CurveExchange exchange;
    std::atomic<bool> done { false };
    std::atomic<int> tornReads { 0 };
    std::atomic<int> backwardsReads { 0 };

    std::thread reader ([&]
                        {
                            float last = 0.0f;

                            while (! done.load())
                            {
                                const auto c = exchange.read();

                                for (auto v : { c.startPointY, c.control1X, c.control1Y, c.control2X,
                                                c.control2Y, c.endPointX, c.endPointY })
                                    if (v != c.startPointX)
                                        ++tornReads;

                                // The values rise with each write, so a startPointX below the
                                // previous one means an older curve came after a newer one; last
                                // starts at 0, which the zeros read before the first write also
                                // match.
                                if (c.startPointX < last)
                                    ++backwardsReads;

                                last = c.startPointX;
                            }
                        });

    for (int i = 1; i <= 200000; ++i)
        publish (exchange, static_cast<float> (i));

    done = true;
    reader.join();

    EXPECT_EQ (tornReads.load(), 0);
    EXPECT_EQ (backwardsReads.load(), 0);
    // Once the reader has stopped, a read returns the last of the 200000 writes.
    expectCurve (exchange.read(), 200000.0f);
}
