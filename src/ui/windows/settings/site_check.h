// The settings window's check of the configured sites: one fetch of each, told in the words the
// windows use for failures. The product search is checked with a search, so that a login or a
// check it asks for (a cookie missing or out of date) shows; the coupon site by its front page.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "net/fetch.h"
#include "sources/answer_page.h"
#include "sources/source_config.h"

namespace corvane {

struct SiteToCheck {
  QString name;           // what the user calls the site: "商品搜索", "优惠券网站"
  std::string address;    // its base address; empty when it is not set
  bool refused = false;   // the address in the box is no http or https address; nothing is sent
  bool searched = false;  // checked with a product search (CheckSearch) rather than its front page
  std::string proxy;      // the proxy the check goes through, its password hidden; empty: none
};

// The keyword of the product search's check.
inline constexpr std::string_view kCheckKeyword = "手机";

// The sites `config` names, each checked through config's proxy: the product search base and the
// coupon root. The coupon root comes
// from `coupon_box` (the text in the settings window's box), refused when it is no base address.
std::vector<SiteToCheck> SitesToCheck(const SourceConfig& config, const std::string& coupon_box);

// The address a check fetches for a site that is not searched: its front page.
std::string CheckAddress(const SiteToCheck& site);

// What a check found, as one line for the user: "<name>（<address>）：<words>", the words being
// the failure words (FetchFailureWords, then what the site asked for in place of results,
// AskedForWords, then HttpStatusWords) or that the site answered. Through a proxy, a name that
// cannot be resolved or a connection refused is the proxy's, and the words name it.
QString SiteAnswerLine(const SiteToCheck& site, FetchError error, long status,
                       const AnswerPage& answer = {});
// The line while the check is under way, or for a site that is not set or refused.
QString SiteWaitingLine(const SiteToCheck& site);

}  // namespace corvane
