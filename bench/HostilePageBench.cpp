// The page parsers on hostile pages: a row marker repeated to 256 KiB, 1 MiB and 4 MiB, the
// pages of the cases that once took seconds to minutes (得胜 and 快乐赚 history, PC蛋蛋 and
// 比特吧 poll). The time per page grows linearly with its size (see the reported
// complexity); goal: a 4 MiB page in under 50 ms.

#include "../tests/fakesites/Base64.h"
#include "../tests/fakesites/HostilePages.h"
#include "core/Text.h"
#include "sites/SiteAdapter.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace brennix;

class SamePage final : public Http {
  public:
    explicit SamePage(std::string page) : m_page(std::move(page)) {}
    HttpResponse request(const std::string& url, HttpMethod, const std::string&,
                         const std::string&) override {
        // The account pages answer a balance, so that the polls go on to their draw page.
        if (url.find("useraccount") != std::string::npos) return {"<font class=i_b>5<", 200, {}};
        return {m_page, 200, {}};
    }

  private:
    std::string m_page;
};

SiteContext contextOf(const char* gameId, const char* code) {
    SiteContext site;
    site.gameId = gameId;
    site.gameCode = code;
    site.host = "bench.test";
    return site;
}

template <class Read>
void parsePage(benchmark::State& state, const std::string& page, Read read) {
    SamePage http(page);
    for (auto _ : state) benchmark::DoNotOptimize(read(http));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
    state.SetComplexityN(state.range(0));
}

void DeShengHistory(benchmark::State& state) {
    const std::string page = test::repeatedTo("'kjnshow'>", static_cast<std::size_t>(state.range(0)));
    parsePage(state, page, [](Http& http) {
        return siteAdapterFor("dswbj28")->historyPage(http, contextOf("dswbj28", "4"), 1);
    });
}

void KuaiLeZhuanHistory(benchmark::State& state) {
    const std::string page = test::repeatedTo("/xq_", static_cast<std::size_t>(state.range(0)));
    parsePage(state, page, [](Http& http) {
        return siteAdapterFor("klzxy28")->historyPage(http, contextOf("klzxy28", "luck"), 1);
    });
}

void PcDanDanHistory(benchmark::State& state) {
    const std::string page = test::repeatedTo("chkResult('", static_cast<std::size_t>(state.range(0)));
    parsePage(state, page, [](Http& http) {
        return siteAdapterFor("pc28")->historyPage(http, contextOf("pc28", ""), 1);
    });
}

void PcDanDanPoll(benchmark::State& state) {
    const std::string page =
        "金蛋<b>5<" + test::repeatedTo("chkResult('', '-1')", static_cast<std::size_t>(state.range(0)));
    parsePage(state, page, [](Http& http) {
        return siteAdapterFor("pc28")->poll(http, contextOf("pc28", ""));
    });
}

void BiTeBaPoll(benchmark::State& state) {
    const std::string page =
        test::base64Encode(test::repeatedTo("@-@", static_cast<std::size_t>(state.range(0))));
    parsePage(state, page, [](Http& http) {
        return siteAdapterFor("btbxy28")->poll(http, contextOf("btbxy28", "luck"));
    });
}

// 256 KiB, 1 MiB and 4 MiB, with the fitted complexity of the time.
void pageSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20);
    bench->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(DeShengHistory)->Apply(pageSizes);
BENCHMARK(KuaiLeZhuanHistory)->Apply(pageSizes);
BENCHMARK(PcDanDanHistory)->Apply(pageSizes);
BENCHMARK(PcDanDanPoll)->Apply(pageSizes);
BENCHMARK(BiTeBaPoll)->Apply(pageSizes);

}  // namespace
