#pragma once

#include "instrument/instrument_session.h"
#include "instrument/port_backend.h"
#include "instrument/simulated_rig.h"
#include "instrument/vicport.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <memory>

namespace quendra::test {

/// What the instrument windows need around them: a settings folder of the test's own, scripted
/// dialogs, a simulated rig in virtual time behind the open port driver, and the program's
/// instrument on it.
struct WindowRig {
    static SimulatorSettings quiet() {
        SimulatorSettings s;
        s.noise = 0.0;
        s.accessDelay = 1e-6;
        return s;
    }

    explicit WindowRig(const SimulatorSettings& settings = quiet(), const QByteArray& ini = {}) {
        if (!ini.isEmpty()) folder.writeFile(QStringLiteral("quendra.ini"), ini);
        auto owned = std::make_unique<SimulatedRig>(settings, clock);
        rig = owned.get();
        setPortBackendForTesting(std::move(owned));
        OpenTVicPort();
    }
    ~WindowRig() {
        CloseTVicPort();
        setPortBackendForTesting(nullptr);
    }

    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    SimulatedRig* rig = nullptr;

    /// The instrument of the folder's settings, made at its first use (after the test has written
    /// the files it wants).
    InstrumentSession& session() {
        if (!session_)
            session_ = std::make_unique<InstrumentSession>(folder.file(QStringLiteral("quendra.ini")),
                                                           folder.file(QStringLiteral("krv530.ini")));
        return *session_;
    }

private:
    std::unique_ptr<InstrumentSession> session_;
};

}  // namespace quendra::test
