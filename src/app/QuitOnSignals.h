#pragma once
class QCoreApplication;

namespace mrv {

// SIGTERM, SIGINT and SIGHUP quit app's event loop (from the loop's thread,
// through a pipe the handler writes to), so that exec() returns and everything
// is destroyed in order. Call once, after app exists.
void QuitOnSignals(QCoreApplication& app);

}  // namespace mrv
