// Qt's own texts in the user's language: the save dialog's labels and
// buttons, the message boxes' buttons. The program's own texts are not
// translated.
#pragma once

#include <QTranslator>
#include <memory>

namespace platform::qt {

// Installs the catalogue of Qt's own texts for the user's language from the
// system's Qt translations. Returns null where there is none (English, or
// the translations not installed): Qt then speaks English.
std::unique_ptr<QTranslator> InstallQtTranslations();

}  // namespace platform::qt
