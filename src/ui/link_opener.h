// Opening a product's or coupon's address in the web browser, for http and https only.
#pragma once

#include <QUrl>

#include "text/text.h"
#include "ui/app_context.h"

namespace corvane {

// True for a well-formed http or https address with a host.
bool IsBrowserAddress(const QUrl& url);
// Opens `address` with the context's opener; an empty address, any other scheme or a
// refusal of the desktop gets a message box over `parent` instead. True when opened.
bool OpenLink(QWidget* parent, const AppContext& context, const Text& address);

}  // namespace corvane
