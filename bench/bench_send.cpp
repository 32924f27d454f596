// The message bus against two signal libraries, same receivers, same trivial work.
//
//   BM_Send/N      Send::SendMsg(MoneyChange, float) with N handlers on MoneyChange, and lists for
//                  twenty other types in the table as in a running game
//   BM_SendEmpty/N a message without data (the shared empty payload)
//   BM_Sigc/N      sigc::signal<void(float)>, N member-function slots
//   BM_Signals2/N  boost::signals2::signal<void(float)>, N member-function slots
//
// Every handler adds the sent float to its receiver. allocs/iter counts heap allocations inside
// the timed loop (the goal for the bus is 0). A summary line after the table gives each peer's
// time over the bus's for the same number of handlers.
#include <benchmark/benchmark.h>

#include <sigc++/sigc++.h>
#include <any>
#include <boost/signals2.hpp>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/summary_reporter.h"
#include "framework/send.h"

namespace {

using pegstorm::BroadcastCallBack;
using pegstorm::Send;
using pegstorm::SendType;

struct BusReceiver {
  float sum = 0;
  void OnMoneyChange(std::span<std::any> objs) { sum += Send::Arg<float>(objs, 0); }
  void OnBuyPillar(std::span<std::any>) { sum += 1; }
};

struct PeerReceiver : sigc::trackable {
  float sum = 0;
  void OnMoneyChange(float money) { sum += money; }
};

float Total(const std::vector<BusReceiver>& rs) {
  float t = 0;
  for (const auto& r : rs) t += r.sum;
  return t;
}

// Other views' lists, so the lookup runs in a table the size of the game's.
void RegisterOtherTypes(std::vector<BusReceiver>& others) {
  others.resize(20);
  for (int i = 0; i < 20; ++i) {
    auto type = static_cast<SendType>(14 + i);  // AdUnlockFloorChange .. CreactSkillBall
    Send::RegisterMsg(type, BroadcastCallBack::Bind<&BusReceiver::OnBuyPillar>(&others[i]));
  }
}

void BM_Send(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<BusReceiver> others, rs(n);
  RegisterOtherTypes(others);
  for (auto& r : rs) {
    Send::RegisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&BusReceiver::OnMoneyChange>(&r));
  }
  float money = 1.5f;
  Send::SendMsg(SendType::MoneyChange, money);  // warm
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    Send::SendMsg(SendType::MoneyChange, money);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  benchmark::DoNotOptimize(Total(rs));
  pegstorm::SingletonRegistry::DestroyAll();
}
BENCHMARK(BM_Send)->Arg(1)->Arg(8);

void BM_SendEmpty(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<BusReceiver> others, rs(n);
  RegisterOtherTypes(others);
  for (auto& r : rs) {
    Send::RegisterMsg(SendType::DoubleSpeedTimeChang,
                      BroadcastCallBack::Bind<&BusReceiver::OnBuyPillar>(&r));
  }
  Send::SendMsg(SendType::DoubleSpeedTimeChang);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    Send::SendMsg(SendType::DoubleSpeedTimeChang);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  benchmark::DoNotOptimize(Total(rs));
  pegstorm::SingletonRegistry::DestroyAll();
}
BENCHMARK(BM_SendEmpty)->Arg(1)->Arg(8);

void BM_Sigc(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<PeerReceiver> rs(n);
  sigc::signal<void(float)> moneyChange;
  for (auto& r : rs) moneyChange.connect(sigc::mem_fun(r, &PeerReceiver::OnMoneyChange));
  float money = 1.5f;
  moneyChange.emit(money);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    moneyChange.emit(money);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  float t = 0;
  for (const auto& r : rs) t += r.sum;
  benchmark::DoNotOptimize(t);
}
BENCHMARK(BM_Sigc)->Arg(1)->Arg(8);

void BM_Signals2(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<PeerReceiver> rs(n);
  boost::signals2::signal<void(float)> moneyChange;
  for (auto& r : rs) {
    moneyChange.connect(boost::signals2::signal<void(float)>::slot_type(
        &PeerReceiver::OnMoneyChange, &r, boost::placeholders::_1));
  }
  float money = 1.5f;
  moneyChange(money);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    moneyChange(money);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  float t = 0;
  for (const auto& r : rs) t += r.sum;
  benchmark::DoNotOptimize(t);
}
BENCHMARK(BM_Signals2)->Arg(1)->Arg(8);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"1", "8"}) {
    const bench::RunFigures* bus = reporter.Find(std::string("BM_Send/") + n);
    if (!bus || bus->cpuNs <= 0) continue;
    std::printf("summary, %s handler(s): bus %.1f ns", n, bus->cpuNs);
    for (const char* peer : {"BM_Sigc/", "BM_Signals2/"}) {
      if (const bench::RunFigures* p = reporter.Find(std::string(peer) + n)) {
        std::printf(", %s%s %.1f ns (x%.2f of the bus)", peer + 3, n, p->cpuNs,
                    p->cpuNs / bus->cpuNs);
      }
    }
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
