// Telling the user that the coupon web site's address is not set, and how to set it.
#pragma once

#include <QString>

#include "ui/framework/app_context.h"

class QWidget;

namespace corvane {

// What the user reads when hosts/coupon_root is not set: the setting's name and the two ways to
// set it (the command line tool and the settings file at `settings_path`, when known).
QString CouponSiteMissingWords(const std::string& settings_path);

// True when the context has a coupon site; otherwise shows a message box titled `title` over
// `parent` with CouponSiteMissingWords, and a button "打开设置" that opens the settings window,
// and returns false.
bool CouponSiteOrTell(QWidget* parent, const AppContext& context, const QString& title);

}  // namespace corvane
