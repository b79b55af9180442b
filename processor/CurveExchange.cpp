#include "CurveExchange.h"

CurveExchange::CurveExchange()
{
    write (writerCopy);
}

void CurveExchange::write (const Model::Curve& curve)
{
    auto i = writeIndex.load();

    while (i == readIndex.load())
        i = nextSlot (i);

    slots[(size_t) i] = curve;
    writeIndex.exchange (nextSlot (i));
}

Model::Curve CurveExchange::read()
{
    // Between taking the newest slot and protecting it, a writer that publishes several curves in
    // a row can come round the ring and start filling that very slot. Only once writeIndex is seen
    // unchanged after the slot is protected can no write to it be under way, so claim again until
    // then. The writer moves on with every retry, so this ends as soon as it pauses.
    auto idx = previousSlot (writeIndex.load());
    readIndex.exchange (idx);

    for (auto newest = previousSlot (writeIndex.load()); newest != idx; newest = previousSlot (writeIndex.load()))
    {
        idx = newest;
        readIndex.exchange (idx);
    }

    return slots[(size_t) idx];
}
