#pragma once
// Qt's own texts (file dialogs, the buttons of message boxes) in Russian.
class QCoreApplication;
class QTranslator;

namespace mrv {

// Loads Qt's Russian translation from Qt's translations folder and installs it
// on app; the translator belongs to app. nullptr when the translation is not
// installed (Qt's texts then stay English).
QTranslator* InstallQtTranslation(QCoreApplication& app);

}  // namespace mrv
