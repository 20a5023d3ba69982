#pragma once

#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <lumora/zandel.h>

#include <gtest/gtest.h>

namespace lumora::test {

/// Runs the engine for as long as it lives, starting with a clear dirty flag. Without a host it runs in TOOL mode.
class RunningEngine {
public:
    explicit RunningEngine(zandel::IHostInterface* host = nullptr)
    {
        zandel::Initialize(host);
        zandel::Dirty::ClearDirty();
    }

    ~RunningEngine() { zandel::Shutdown(); }
    RunningEngine(const RunningEngine&) = delete;
    RunningEngine& operator=(const RunningEngine&) = delete;
};

/// The engine in TOOL mode, on a phone whose files are those of `root`.
/// A derived fixture's members are made after `Initialize` and destroyed before `Shutdown`.
class EngineTest : public testing::Test {
protected:
    DeviceRoot root;

private:
    RunningEngine m_engine;
};

/// The same with a host.
class HostedEngineTest : public testing::Test {
protected:
    DeviceRoot root;
    TestHost host;

private:
    RunningEngine m_engine{&host};
};

} // namespace lumora::test
