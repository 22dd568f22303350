// Finding a grid row by a cell's value, as the message handlers do for every
// campaign, call or history message: GridModel::findRow through the column's
// row index, against the plain scan that string-compares every row (what
// findRow did before the index, and what it still does for a case-blind
// search). Grids of BENCH_CAMPAIGNS rows (default 4,000), looked up in a
// random order; the history pattern inserts a row at the top, finds a row and
// cuts the last one, as a full history grid takes each new message.
#include "views/GridModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

int gridRows()
{
    const char* v = std::getenv("BENCH_CAMPAIGNS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 4000;
}

void fill(GridModel& g, int rows)
{
    g.setFormatString("<Campaign|>ID|>Outbound|^Status");
    for (int i = 0; i < rows; ++i)
        g.addItem(QStringLiteral("Campaign %1\t%2\t5\tRunning").arg(i).arg(1000 + i));
}

std::vector<QString> keys(int rows)
{
    std::vector<QString> k;
    for (int i = 0; i < rows; ++i)
        k.push_back(QString::number(1000 + i));
    std::shuffle(k.begin(), k.end(), std::mt19937(7));
    return k;
}

void BM_FindRow(benchmark::State& state)
{
    const int rows = gridRows();
    GridModel g;
    fill(g, rows);
    const auto k = keys(rows);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.findRow(k[i], 1));
        i = (i + 1) % k.size();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_FindRow);

// The reference: the scan, with the same compare findRow made per row.
void BM_FindRowScan(benchmark::State& state)
{
    const int rows = gridRows();
    GridModel g;
    fill(g, rows);
    const auto k = keys(rows);
    size_t i = 0;
    for (auto _ : state) {
        int found = -1;
        for (int r = 1; r < g.Rows() && found < 0; ++r)
            if (g.text(r, 1).compare(k[i], Qt::CaseSensitive) == 0)
                found = r;
        benchmark::DoNotOptimize(found);
        i = (i + 1) % k.size();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_FindRowScan);

// Insert at the top, find, remove the last row: the rows below the insert are
// renumbered before the look-up.
void BM_FindRowHistoryPattern(benchmark::State& state)
{
    const int rows = std::min(gridRows(), 2000);
    GridModel g;
    fill(g, rows);
    int next = 1000 + rows;
    for (auto _ : state) {
        g.addItem(QStringLiteral("Campaign\t%1\t5\tRunning").arg(next), 1);
        benchmark::DoNotOptimize(g.findRow(QString::number(next - rows / 2), 1));
        g.removeRow(g.Rows() - 1);
        ++next;
    }
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_FindRowHistoryPattern);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("grid of %d rows (BENCH_CAMPAIGNS)\n", gridRows());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
