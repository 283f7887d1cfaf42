#pragma once

namespace qm {

// Points the sinks of the logic layers at the message requester and the
// progress windows. Called once at start-up, before anything may report.
void InstallInterfaceSinks();

}  // namespace qm
