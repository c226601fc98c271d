/*
 * Builds the list of sites the settings window checks and turns each check's outcome into the
 * single line the user reads. SitesToCheck gives the product search (checked with a search) and
 * the coupon site, both carrying the proxy with its password hidden. SiteWaitingLine supplies the
 * line before any answer, and SiteAnswerLine the line once one arrives; both start with Head's
 * name and address.
 */
#include "ui/windows/settings/site_check.h"

#include "app/settings.h"
#include "ui/search/failure_words.h"

namespace corvane {
namespace {

// The address is added in parentheses only when it is set, so an unset coupon site reads as its
// bare name.
QString Head(const SiteToCheck& site) {
  if (site.address.empty()) return site.name;
  return QStringLiteral("%1（%2）").arg(site.name, QString::fromStdString(site.address));
}

}  // namespace

std::vector<SiteToCheck> SitesToCheck(const SourceConfig& config, const std::string& coupon_box) {
  const std::string proxy = ProxyWithPasswordHidden(config.fetch.proxy);
  // The raw box text is kept as the address unless normalisation succeeds, so a refused entry
  // still shows what the user typed. An empty box is neither normalised nor refused, and its
  // waiting line says it is not set.
  SiteToCheck coupon{QStringLiteral("优惠券网站"), coupon_box, false, false, proxy};
  if (!coupon_box.empty()) {
    const std::optional<std::string> base = NormaliseBaseAddress(coupon_box);
    coupon.refused = !base.has_value();
    if (base) coupon.address = *base;
  }
  // The product search is index 0 and the coupon site index 1. SiteCheckJob's answered index
  // refers to this order.
  return {{QStringLiteral("商品搜索"), config.taobao_base, false, true, proxy}, coupon};
}

std::string CheckAddress(const SiteToCheck& site) {
  return site.address + "/";
}

QString SiteAnswerLine(const SiteToCheck& site, FetchError error, long status,
                       const AnswerPage& answer) {
  // Through a proxy the program connects to the proxy alone: these failures are its.
  if (!site.proxy.empty() &&
      (error == FetchError::kHostNotFound || error == FetchError::kRefused)) {
    return QStringLiteral("%1：无法连接代理 %2（%3），请检查设置中的“代理”")
        .arg(Head(site), QString::fromStdString(site.proxy),
             error == FetchError::kHostNotFound ? QStringLiteral("代理的名称无法解析")
                                                : QStringLiteral("代理没有应答"));
  }
  // A transfer failure takes precedence; only after it come what the page asked for, then the
  // status words. For example, status 200 with no words from any of them gives 网站有应答（HTTP 200）.
  QString words = FetchFailureWords(error);
  if (words.isEmpty() && AsksForLoginOrCheck(answer)) words = AskedForWords(answer);
  if (words.isEmpty()) words = HttpStatusWords(status);
  if (words.isEmpty()) words = QStringLiteral("网站有应答（HTTP %1）").arg(status);
  return QStringLiteral("%1：%2").arg(Head(site), words);
}

QString SiteWaitingLine(const SiteToCheck& site) {
  // SiteCheckJob sends nothing for a refused site, so this bad-address line is final and no answer
  // will replace it.
  if (site.refused) return SiteAnswerLine(site, FetchError::kBadAddress, 0);
  if (site.address.empty()) return QStringLiteral("%1：没有设置").arg(site.name);
  return QStringLiteral("%1：正在检查……").arg(Head(site));
}

}  // namespace corvane
