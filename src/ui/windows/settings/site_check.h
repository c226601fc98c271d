// The settings window's check of the configured sites: one fetch of each site's front page, told
// in the words the windows use for failures.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "net/fetch.h"
#include "sources/source_config.h"

namespace corvane {

struct SiteToCheck {
  QString name;          // what the user calls the site: "商品搜索", "优惠券网站"
  std::string address;   // its base address; empty when it is not set
  bool refused = false;  // the address in the box is no http or https address; nothing is sent
};

// The sites `config` names: the product search base and the coupon root. The coupon root comes
// from `coupon_box` (the text in the settings window's box), refused when it is no base address.
std::vector<SiteToCheck> SitesToCheck(const SourceConfig& config, const std::string& coupon_box);

// The address a check fetches for `site`: its front page.
std::string CheckAddress(const SiteToCheck& site);

// What a check found, as one line for the user: "<name>（<address>）：<words>", the words being
// the failure words (FetchFailureWords, HttpStatusWords) or that the site answered.
QString SiteAnswerLine(const SiteToCheck& site, FetchError error, long status);
// The line while the check is under way, or for a site that is not set or refused.
QString SiteWaitingLine(const SiteToCheck& site);

}  // namespace corvane
