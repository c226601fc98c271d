// Telling the user that a site asked for a login or a check in place of its results, with the
// button that helps: the settings, where the cookie goes, or the browser, where the check is.
#pragma once

#include <QString>

#include "sources/answer_page.h"
#include "ui/framework/app_context.h"

class QWidget;

namespace corvane {

// What the user reads in the box: what the site asked for and what to do about it.
QString AskedForNoticeWords(const AnswerPage& answer);

// When `answer` asks for a login or a check, shows a message box titled `title` over `parent`
// with AskedForNoticeWords and a button: "打开设置" (opens the settings window) for a login to
// the site the cookie setting goes to, "在浏览器中打开" (opens the answer's address) otherwise.
// Returns whether it showed one.
bool TellAskedFor(QWidget* parent, const AppContext& context, const QString& title,
                  const AnswerPage& answer);

}  // namespace corvane
