#include "window_hooks.h"

#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/admin.h"

namespace varnholt {

WindowHooks::WindowHooks()
    : is_admin(&varnholt::is_admin),
      warn_not_admin([](QWidget* parent) {
          QMessageBox::warning(parent, QStringLiteral("Admin-Rechte"),
                               QStringLiteral("Das Tool muss als Administrator gestartet werden."), QMessageBox::Ok);
      }),
      run_as_admin([] { varnholt::run_as_admin(); }),
      // At once: a job's worker may still run, and nothing needs tearing down, since the
      // settings are written at each change.
      exit([](int status) {
          std::fflush(nullptr);
          std::_Exit(status);
      }),
      choose_folder([](QWidget* parent) { return QFileDialog::getExistingDirectory(parent); }),
      waiting_for_step([] {}) {}

}  // namespace varnholt
