#include "ui/search/failure_words.h"

namespace corvane {

QString FetchFailureWords(FetchError error) {
  switch (error) {
    case FetchError::kNone:
      return {};
    case FetchError::kBadAddress:
      return QStringLiteral("网址无效，请检查设置中的网站地址");
    case FetchError::kHostNotFound:
      return QStringLiteral("找不到网站（域名无法解析），请检查网络");
    case FetchError::kRefused:
      return QStringLiteral("无法连接到网站，请检查网络");
    case FetchError::kTimedOut:
      return QStringLiteral("连接网站超时，请稍后重试");
    case FetchError::kTooLarge:
      return QStringLiteral("网站返回的网页太大，已放弃");
    case FetchError::kTls:
      return QStringLiteral("安全连接失败（证书无效或握手出错）");
    case FetchError::kTooManyRedirects:
      return QStringLiteral("网页跳转次数太多，已放弃");
    case FetchError::kBroken:
      return QStringLiteral("网络传输中断，请重试");
    case FetchError::kAddressTooLong:
      return QStringLiteral("关键字太长，请缩短后再搜索");
    case FetchError::kRedirectRefused:
      return QStringLiteral("网站把请求转到了非网页地址，已拒绝");
    case FetchError::kBusy:
      return QStringLiteral("网站繁忙，请稍后再试");
    case FetchError::kOther:
      break;
  }
  return QStringLiteral("网络错误，请稍后重试");
}

QString BusyWords(long status, long wait_s) {
  const QString site =
      status > 0 ? QStringLiteral("网站繁忙（%1），").arg(status) : QStringLiteral("网站繁忙，");
  if (wait_s <= 0) return site + QStringLiteral("请稍后再试");
  return site + QStringLiteral("请 %1 秒后再试").arg(wait_s);
}

QString HttpStatusWords(long status) {
  if (status < 400) return {};
  return QStringLiteral("网站返回错误 %1").arg(status);
}

QString SearchFailureWords(const SearchResult& result) {
  if (result.error == FetchError::kBusy) return BusyWords(result.http_status, result.wait_s);
  if (result.error != FetchError::kNone) return FetchFailureWords(result.error);
  if (result.records.empty()) return HttpStatusWords(result.http_status);
  return {};
}

QString QuickQueryFailureWords(const QuickQueryResult& result) {
  if (result.error == FetchError::kBusy) return BusyWords(result.http_status, result.wait_s);
  if (result.error != FetchError::kNone) return FetchFailureWords(result.error);
  if (result.matches.empty()) return HttpStatusWords(result.http_status);
  return {};
}

}  // namespace corvane
