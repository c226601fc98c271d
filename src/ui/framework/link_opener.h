// Opening a product's or coupon's address in the web browser, for http and https only.
#pragma once

#include <QUrl>
#include <string_view>

#include "text/text.h"
#include "ui/framework/app_context.h"

class QDialog;

namespace corvane {

// The object names of the box that offers to copy an address, its button and its word that
// the address was copied.
inline constexpr std::string_view kLinkCopyBox = "网址复制框";
inline constexpr std::string_view kLinkCopyButton = "按钮复制网址";
inline constexpr std::string_view kLinkCopiedLabel = "标签已复制";

// True for a well-formed http or https address with a host.
bool IsBrowserAddress(const QUrl& url);
// Hands `address` to the context's opener; an empty address or any other scheme gets a message
// box over `parent` instead. When the opener fails (at once or later), a box over `parent` (if it
// is still there) tells its words and offers to copy the address. True when handed over.
bool OpenLink(QWidget* parent, const AppContext& context, const Text& address);
// Shows `body` in a box titled `title` over `parent` (window-modal; nullptr: over no window),
// with a button that puts `address` on the clipboard and says so in the box. Returns at once;
// the box deletes itself when closed.
// The words of the box when the browser did not open: the opener's `why` and the `address`.
QString BrowserFailedWords(const QString& why, const QString& address);
QDialog* OfferLinkCopy(QWidget* parent, const QString& title, const QString& body,
                       const QString& address);

}  // namespace corvane
