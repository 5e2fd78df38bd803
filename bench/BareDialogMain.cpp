// korvane-bare-dialog: Qt's own file dialog in save mode, as any Qt program
// would show it, for the benchmark to time beside the tray program's. Each
// line "open" on standard input shows a new dialog titled "Bare dialog",
// "close" destroys it; the end of the input ends the program.
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QSocketNotifier>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::unique_ptr<QFileDialog> dialog;
  std::string pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
      input.setEnabled(false);
      QApplication::quit();
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(count));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line == "open") {
        dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Bare dialog"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->show();
      } else if (line == "close") {
        dialog.reset();
      }
    }
  });
  return QApplication::exec();
}
