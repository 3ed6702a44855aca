/*
 * Fills in the window's default hooks. The window reaches the admin check and restart, message and
 * file dialogs, the search for game folders and process exit only through these members, which are
 * set up here as callables.
 */
#include "window_hooks.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/admin.h"
#include "platform/system_places.h"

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
          // std::_Exit runs no destructors and flushes no streams, so every open C stream is
          // flushed first.
          std::fflush(nullptr);
          std::_Exit(status);
      }),
      choose_folder([](QWidget* parent, const QString& start) {
          return QFileDialog::getExistingDirectory(parent, QString(), QDir::fromNativeSeparators(start));
      }),
      ask_set_name([](QWidget* parent) -> std::optional<QString> {
          bool ok = false;
          const QString name = QInputDialog::getText(parent, QStringLiteral("Set speichern"),
                                                     QStringLiteral("Name des Sets:"), QLineEdit::Normal, QString(), &ok);
          // Only a cancelled dialog gives no value; an accepted empty name still comes back as an
          // empty string.
          if (!ok) return std::nullopt;
          return name;
      }),
      find_game_folders([] { return varnholt::find_game_folders(native_file_system(), native_system_places()); }),
      choose_archive([](QWidget* parent) {
          return QFileDialog::getOpenFileName(parent, QStringLiteral("Archiv importieren"), QString(),
                                              QStringLiteral("Mod-Archive (*.zip *.7z *.rar)"));
      }),
      waiting_for_step([] {}) {}

}  // namespace varnholt
