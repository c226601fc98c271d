// Qt's own translations (its standard buttons and dialogs: 确定, 取消, ...) for the user's
// language, from the files Debian's qt6-translations-l10n installs.
#pragma once

class QLocale;
class QObject;
class QTranslator;

namespace corvane {

// Installs Qt's translation for `locale` in the application; the translator belongs to `owner`.
// Returns it, or nullptr when none is installed for that language (Qt then speaks English).
QTranslator* LoadQtTranslations(const QLocale& locale, QObject* owner);

}  // namespace corvane
