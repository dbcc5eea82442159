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

// 12,500 to 100,000 attributes, each size twice the one before.
void ManyAttributeSizes(benchmark::internal::Benchmark* Bench)
{
    for (int count = 12500; count <= 100000; count *= 2)
        Bench->Arg(count);
    Bench->Unit(benchmark::kMillisecond)->Complexity();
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
BENCHMARK(BM_XmlLoadManyAttributes)->Apply(ManyAttributeSizes);

void BM_XmlSaveManyAttributes(benchmark::State& State)
{
    TXmlDoc doc;
    doc.LoadFromBytes(ManyAttributes(int(State.range(0))));
    for (auto _ : State)
        benchmark::DoNotOptimize(doc.SaveToBytes());
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_XmlSaveManyAttributes)->Apply(ManyAttributeSizes);

} // namespace
