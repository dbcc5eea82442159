// Cost of reading and writing a settings document whose one element holds
// many attributes (a damaged or hostile "Halvorn.ini"). Attribute lookup by
// name is constant time, so both grow linearly with the number of
// attributes: doubling the input at most doubles the time.
#include "core/xmldoc.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray ManyAttributes(int Count)
{
    QByteArray data = "<?xml version=\"1.0\"?>\r\n<Settings><Big";
    data.reserve(Count * 24);
    for (int i = 0; i < Count; ++i)
        data += " attr" + QByteArray::number(i) + "=\"v" + QByteArray::number(i) + "\"";
    data += ">x</Big></Settings>\r\n";
    return data;
}

void BM_XmlLoadManyAttributes(benchmark::State& State)
{
    const QByteArray data = ManyAttributes(int(State.range(0)));
    for (auto _ : State) {
        TXmlDoc doc;
        doc.LoadFromBytes(data);
        benchmark::DoNotOptimize(doc.Root());
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_XmlLoadManyAttributes)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_XmlSaveManyAttributes(benchmark::State& State)
{
    TXmlDoc doc;
    doc.LoadFromBytes(ManyAttributes(int(State.range(0))));
    for (auto _ : State)
        benchmark::DoNotOptimize(doc.SaveToBytes());
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_XmlSaveManyAttributes)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
