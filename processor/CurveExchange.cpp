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
    const auto idx = previousSlot (writeIndex.load());
    readIndex.exchange (idx);
    return slots[(size_t) idx];
}
