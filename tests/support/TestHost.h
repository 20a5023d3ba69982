#pragma once

#include <lumora/scene/content/Host.h>

#include <atomic>

namespace lumora::test {

/// A host whose answers a test sets, and that counts what the engine asks of it.
class TestHost final : public zandel::IHostInterface {
public:
    bool Query(int code) override
    {
        ++queries;
        return (code == zandel::HostQuery::SecondContext && secondContext) ||
               (code == zandel::HostQuery::SkipLinkLoading && skipLinkLoading);
    }

    void RequestRedraw() override { ++redrawRequests; }

    std::atomic<bool> secondContext = false;
    std::atomic<bool> skipLinkLoading = false;
    std::atomic<int> queries = 0;
    std::atomic<int> redrawRequests = 0;
};

} // namespace lumora::test
