#include "CurveExchange.h"

// The audio thread reads writerThread every block; it must not take a lock to do so.
static_assert (std::atomic<std::thread::id>::is_always_lock_free);

CurveExchange::CurveExchange()
{
    write (writerCopy);
}

void CurveExchange::write (const Model::Curve& curve)
{
    writerThread.store (std::this_thread::get_id());
    auto i = writeIndex.load();

    while (i == readIndex.load())
        i = nextSlot (i);

    slots[(size_t) i] = curve;
    writeIndex.exchange (nextSlot (i));
}

Model::Curve CurveExchange::read()
{
    if (std::this_thread::get_id() == writerThread.load())
        return slots[(size_t) previousSlot (writeIndex.load())];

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
