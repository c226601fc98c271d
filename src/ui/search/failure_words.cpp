/*
 * Turns fetch errors, HTTP statuses and the kinds of page a site sent back into the Chinese lines
 * shown to the user. SearchFailureWords and QuickQueryFailureWords share one template that tries
 * the possible causes in a fixed order and returns the words of the first one that applies.
 */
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
      // kOther, like any value not listed, leaves the switch and gets the general network error
      // below.
      break;
  }
  return QStringLiteral("网络错误，请稍后重试");
}

QString BusyWords(long status, long wait_s) {
  // A status of 0 or below leaves out the code: BusyWords(429, 30) gives "网站繁忙（429），请 30 秒后再试",
  // and BusyWords(0, 0) gives "网站繁忙，请稍后再试".
  const QString site =
      status > 0 ? QStringLiteral("网站繁忙（%1），").arg(status) : QStringLiteral("网站繁忙，");
  if (wait_s <= 0) return site + QStringLiteral("请稍后再试");
  return site + QStringLiteral("请 %1 秒后再试").arg(wait_s);
}

QString HttpStatusWords(long status) {
  if (status < 400) return {};
  return QStringLiteral("网站返回错误 %1").arg(status);
}

QString AskedForWords(const AnswerPage& answer) {
  switch (answer.kind) {
    case PageKind::kResults:
      break;
    case PageKind::kLogin:
      // The cookie hint appears only when the answer names a cookie site.
      return answer.cookie_site ? QStringLiteral("网站要求登录，请在设置中填写 Cookie")
                                : QStringLiteral("网站要求登录");
    case PageKind::kCheck:
      return QStringLiteral("网站要求在浏览器中完成验证");
    case PageKind::kNotResults:
      return QStringLiteral("网站返回的不是搜索结果页面");
  }
  return {};
}

namespace {

// The words for a failed answer of either kind of source, `held` telling whether it held any
// record.
template <typename Result>
QString AnswerFailureWords(const Result& result, bool held) {
  // kBusy is checked before the general error so that the status and the wait go into the words.
  if (result.error == FetchError::kBusy) return BusyWords(result.http_status, result.wait_s);
  if (result.error != FetchError::kNone) return FetchFailureWords(result.error);
  // A login or a check is reported even when the answer held records.
  if (AsksForLoginOrCheck(result.answer)) return AskedForWords(result.answer);
  // From here on, an answer with records counts as a success, whatever its status or page kind.
  if (held) return {};
  if (QString status = HttpStatusWords(result.http_status); !status.isEmpty()) return status;
  // With no records and no error status, the page kind decides, and a result page gives empty
  // words.
  return AskedForWords(result.answer);
}

}  // namespace

QString SearchFailureWords(const SearchResult& result) {
  return AnswerFailureWords(result, !result.records.empty());
}

QString QuickQueryFailureWords(const QuickQueryResult& result) {
  return AnswerFailureWords(result, !result.matches.empty());
}

}  // namespace corvane
