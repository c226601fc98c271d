#include "app/history_query.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/history_fields.h"
#include "app/history_file.h"
#include "app/history_schema.h"
#include "app/sqlite_handle.h"
#include "sources/deals.h"
#include "sources/decimal_difference.h"

namespace corvane {
namespace {

constexpr const char* kSelect =
    "SELECT seen_at, source, product_id, name, original_price, price_after_coupon "
    "FROM sightings "
    "WHERE (product_id = ?1 OR instr(lower(name), lower(?1)) > 0) AND seen_at >= ?2 "
    "ORDER BY seen_at, id";

// A product as it is gathered: its history and the figures of its lowest and highest price,
// compared exactly.
struct Gathered {
  ProductHistory product;
  Text lowest;
  Text highest;
};

void AddSighting(Gathered& gathered, const NamedColumns& row) {
  ProductHistory& product = gathered.product;
  product.source = row.Text("source");
  product.id = row.Text("product_id");
  product.name = row.Text("name");
  const std::string time = row.Text("seen_at");
  if (product.seen++ == 0) product.first_seen = time;
  product.last_seen = time;
  // The price a buyer pays, as deals reads it; a sighting without a price figure has no price.
  ProductRecord record;
  record[Field::kOriginalPrice] = row.Text("original_price");
  record[Field::kPriceAfterCoupon] = row.Text("price_after_coupon");
  const Text figure = BuyerPrice(record);
  const std::optional<double> price = PriceOf(figure);
  if (!price) return;
  product.prices.push_back({time, *price, PriceOf(record[Field::kOriginalPrice]),
                            PriceOf(record[Field::kPriceAfterCoupon])});
  if (gathered.lowest.empty() ||
      CompareDecimal(figure, gathered.lowest) == std::strong_ordering::less) {
    gathered.lowest = figure;
    product.lowest = price;
  }
  if (gathered.highest.empty() ||
      CompareDecimal(figure, gathered.highest) == std::strong_ordering::greater) {
    gathered.highest = figure;
    product.highest = price;
  }
  product.latest = price;
}

// How one read went: SQLite's code, and its reason when it is not SQLITE_OK.
struct Read {
  int code = SQLITE_OK;
  std::string why;
  bool locked = false;
};

Read ReadProducts(sqlite3* db, std::string_view text, const std::string& since,
                  std::map<std::string, Gathered>& products, std::string& problem) {
  Read read;
  // One read transaction: the kind and the rows come from the same state of the file.
  read.code = ExecSqlite(db, "BEGIN", read.why);
  if (read.code != SQLITE_OK) return read;
  HistoryFileFacts facts;
  read.code = ReadHistoryFacts(db, facts, read.why);
  if (read.code == SQLITE_OK && facts.kind == HistoryFileKind::kForeign) {
    problem = HistoryKindProblem(facts);
  } else if (read.code == SQLITE_OK && facts.kind != HistoryFileKind::kEmpty) {
    SqliteStatement select = PrepareSqlite(db, kSelect, read.why);
    if (!select) {
      read.code = sqlite3_extended_errcode(db);
    } else {
      BindText(select.get(), 1, text);
      BindText(select.get(), 2, since);
      const NamedColumns row(select.get());
      while ((read.code = sqlite3_step(select.get())) == SQLITE_ROW) {
        const std::string key =
            ProductKey(row.Text("product_id"), row.Text("source"), row.Text("name"));
        AddSighting(products[key], row);
      }
      if (read.code == SQLITE_DONE) read.code = SQLITE_OK;
      if (read.code != SQLITE_OK) read.why = sqlite3_errmsg(db);
    }
  }
  std::string ignored;
  ExecSqlite(db, "COMMIT", ignored);
  return read;
}

// True when reading failed because SQLite could not set up its shared memory beside a WAL file
// in a folder it cannot write.
bool CannotSetUpReading(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
}

// Reads the file at `path` as one that nobody changes (no lock, no -shm, no -wal), for a history
// in a folder this program cannot write, where SQLite cannot set up its reading. Only a read
// during which the file stayed as it was, with no -wal beside it, counts: a writer that can
// write there may change it meanwhile, and what such a read saw says nothing of the file, so a
// failure is never taken for damage. A few tries, then it says that it could not.
Read ReadUnchangingFile(const std::string& path, std::string_view text, const std::string& since,
                        std::map<std::string, Gathered>& products, std::string& problem) {
  const auto no_wal = [&] {
    std::error_code error;
    return !std::filesystem::exists(path + "-wal", error);
  };
  Read read;
  for (int round = 0; round < 3; ++round) {
    products.clear();
    problem.clear();
    const std::optional<FileState> before = StateAt(path);
    if (!before || !no_wal()) break;
    SqliteDb db;
    read.code = OpenSqliteImmutable(path, db, read.why);
    if (read.code == SQLITE_OK) read = ReadProducts(db.get(), text, since, products, problem);
    db = SqliteDb();
    if (no_wal() && StateAt(path) == before) return read;
  }
  products.clear();
  read.code = SQLITE_BUSY;
  read.why = "it was being changed while it was read; try again";
  return read;
}

// Reads the products from the file at `path` under its shared lock. `locked` false (the reason
// in `why`) when the lock could not be taken.
Read ReadHistoryFile(const std::string& path, std::string_view text, const std::string& since,
                     std::map<std::string, Gathered>& products, std::string& problem) {
  Read read;
  // Held while the file is open, so that nobody moves it aside under this read.
  const std::optional<HistoryFolderLock> lock =
      HistoryFolderLock::Take(path, HistoryFolderLock::Kind::kShared, {}, read.why);
  if (!lock) return read;
  SqliteDb db;
  read.code = OpenSqlite(path, SQLITE_OPEN_READONLY, db, read.why);
  if (read.code == SQLITE_OK) read = ReadProducts(db.get(), text, since, products, problem);
  // A WAL file read where nobody can write needs memory SQLite cannot make beside it. With no
  // -wal beside it, everything committed is in the file itself.
  std::error_code no_wal;
  if (CannotSetUpReading(read.code) && !std::filesystem::exists(path + "-wal", no_wal)) {
    read = ReadUnchangingFile(path, text, since, products, problem);
  }
  read.locked = true;
  return read;
}

}  // namespace

std::string ProductKey(std::string_view id, std::string_view source, std::string_view name) {
  if (!id.empty()) return "id:" + std::string(id);
  return "name:" + std::string(source) + ":" + std::string(name);
}

HistoryQuery QueryHistory(const std::string& path, std::string_view text, std::optional<int> days,
                          std::chrono::system_clock::time_point now) {
  HistoryQuery result;
  const std::string since =
      days ? HistoryTimeStamp(now - std::chrono::hours(24) * *days) : std::string();
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return result;
  // A reader never moves a file aside nor calls it damaged: it tells what it could not read. A
  // write that meets damage keeps the file aside (AppendToHistory).
  if (ContentAt(path) == FileContent::kOther) {
    result.error = "cannot read the price history: " + OtherKindOfFile(path);
    return result;
  }
  std::map<std::string, Gathered> products;
  std::string problem;
  const Read read = ReadHistoryFile(path, text, since, products, problem);
  if (!read.locked) {
    result.error = "cannot read the price history " + path + ": " + read.why;
    return result;
  }
  if (read.code != SQLITE_OK || !problem.empty()) {
    result.error = "cannot read the price history " + path + ": " +
                   (read.code != SQLITE_OK ? read.why : problem);
    return result;
  }
  for (auto& [key, gathered] : products) result.products.push_back(std::move(gathered.product));
  std::stable_sort(
      result.products.begin(), result.products.end(),
      [](const ProductHistory& a, const ProductHistory& b) { return a.last_seen > b.last_seen; });
  return result;
}

std::optional<ProductHistory> FindProductHistory(const std::string& path, const std::string& id,
                                                 const std::string& name, std::string* error) {
  HistoryQuery query =
      QueryHistory(path, id.empty() ? name : id, std::nullopt, std::chrono::system_clock::now());
  if (error != nullptr) *error = query.error;
  for (ProductHistory& product : query.products) {
    if (id.empty() ? product.id.empty() && product.name == name : product.id == id) {
      return std::move(product);
    }
  }
  return std::nullopt;
}

}  // namespace corvane
