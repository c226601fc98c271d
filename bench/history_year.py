#!/usr/bin/env python3
"""A year of heavy use of the price history, written as the program writes its history file.

    history_year.py OUT [--sightings N] [--products N] [--seed N] [--end YYYY-MM-DD]
    history_year.py --pick FILE

The first form writes OUT (replacing it): the schema of src/app/history_schema.cpp at version 3
(the sightings, their two indexes, the watch list), in WAL mode, owner-only, with N sightings
(default 1 000 000) of N products (default 20 000) over the 365 days before --end (default
2026-12-14). Sightings come a search page at a time, as the program appends them: one time stamp
per page, rows in time order, the source's words, keyword, sort and page; product search pages of
44 records, coupon listing pages of 50, coupon keyword pages of 20. Names are Chinese product
titles made from word lists (about one product in eight is a 连衣裙). Prices drift over the year
with a few changes per product and the sales of 6.18, 11.11 and 12.12. The same arguments give the
same file, byte for byte.

The second form prints two lines for any history file: the id of the most-seen product, and a
fragment of another product's name that names it alone (no other name holds it, no id is it).
"""

import argparse
import bisect
import datetime
import os
import random
import sqlite3
import sys

# What CreateHistoryTables runs on a new file, in its order: version 1, then the watch list of
# version 2, then its step to version 3. The file keeps these texts in sqlite_master.
SIGHTINGS = """
CREATE TABLE sightings (
  id INTEGER PRIMARY KEY,
  seen_at TEXT NOT NULL,
  source TEXT NOT NULL,
  keyword TEXT NOT NULL,
  sort TEXT NOT NULL,
  page INTEGER NOT NULL,
  product_id TEXT,
  image_url TEXT NOT NULL,
  name TEXT NOT NULL,
  original_price TEXT NOT NULL,
  coupon TEXT NOT NULL,
  price_after_coupon TEXT NOT NULL,
  payment_count TEXT NOT NULL,
  region TEXT NOT NULL,
  original_url TEXT NOT NULL,
  coupon_url TEXT NOT NULL
);
CREATE INDEX sightings_by_product ON sightings(product_id);
CREATE INDEX sightings_by_time ON sightings(seen_at);
"""

WATCHES = """
CREATE TABLE IF NOT EXISTS watches (
  product_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  source TEXT NOT NULL,
  keyword TEXT NOT NULL,
  sort TEXT NOT NULL,
  url TEXT NOT NULL,
  target_price TEXT,
  added_at TEXT NOT NULL,
  last_price TEXT,
  last_checked_at TEXT,
  notified_price TEXT
);
"""

WATCHES_TO_VERSION_3 = """
ALTER TABLE watches RENAME COLUMN notified_price TO told_price;
ALTER TABLE watches ADD COLUMN told_coupon_known INTEGER NOT NULL DEFAULT 0;
ALTER TABLE watches ADD COLUMN last_coupon_known INTEGER NOT NULL DEFAULT 0;
ALTER TABLE watches ADD COLUMN telling_until TEXT;
UPDATE watches SET last_coupon_known = (last_checked_at IS NOT NULL);
UPDATE watches SET told_price = last_price WHERE target_price IS NULL;
UPDATE watches SET told_coupon_known = last_coupon_known;
PRAGMA user_version = 3;
"""

INSERT = (
    "INSERT INTO sightings (seen_at, source, keyword, sort, page, product_id, image_url, name, "
    "original_price, coupon, price_after_coupon, payment_count, region, original_url, coupon_url) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)")

COUPON_HOST = "https://www.quanzhan.example"

# Groups of categories: their describing words and the words after the category.
GROUPS = {
    "clothes": (
        ["法式复古", "碎花", "雪纺", "收腰显瘦", "宽松", "气质", "韩版", "小个子", "高级感", "纯棉",
         "针织", "冰丝", "通勤", "温柔风", "polo领", "V领"],
        ["女", "女夏", "女春秋", "女秋冬", "中长款", "长款", "短款", "大码女装", "女学生", "男"]),
    "shoes_bags": (
        ["百搭", "透气", "轻便", "防滑", "厚底", "真皮", "帆布", "休闲", "ins风", "大容量"],
        ["女", "男", "情侣款", "学生", "通勤", "旅行"]),
    "home": (
        ["家用", "大容量", "智能", "多功能", "迷你", "便携", "加厚", "静音", "不锈钢", "304",
         "无线", "Pro", "Max", "Air"],
        ["宿舍", "办公室", "家庭装", "小户型", "一人食", "送礼"]),
    "digital": (
        ["无线", "降噪", "快充", "磁吸", "超薄", "大容量", "游戏", "静音", "蓝牙5.3", "Type-C",
         "Pro", "Max", "Mini", "RGB"],
        ["适用苹果", "适用华为", "适用小米", "安卓通用", "电竞", "办公"]),
    "beauty": (
        ["补水保湿", "控油", "敏感肌", "滋润", "哑光", "持久", "温和", "氨基酸", "美白", "修护"],
        ["女", "男士", "学生党", "小样", "套装", "正装"]),
    "food": (
        ["进口", "天然", "整箱", "低脂", "原味", "散装", "无添加", "新鲜", "特级", "高蛋白"],
        ["家庭装", "量贩装", "礼盒", "小包装", "整箱装", "试吃装"]),
    "kids_sport": (
        ["益智", "大颗粒", "加厚", "防滑", "儿童", "耐磨", "初学者", "专业", "折叠", "环保"],
        ["男孩", "女孩", "3-6岁", "成人", "家用", "健身"]),
}

# Category, group, weight (its share of the products and of the searches), price range in yuan,
# and the keywords a user types for it.
CATEGORIES = [
    ("连衣裙", "clothes", 15, (59, 499), ["连衣裙", "连衣裙女", "夏季连衣裙", "连衣裙 法式", "碎花连衣裙"]),
    ("半身裙", "clothes", 4, (39, 299), ["半身裙", "半身裙女"]),
    ("T恤", "clothes", 5, (19, 159), ["T恤", "t恤女", "短袖T恤"]),
    ("衬衫", "clothes", 4, (49, 299), ["衬衫", "白衬衫"]),
    ("卫衣", "clothes", 4, (59, 259), ["卫衣", "连帽卫衣"]),
    ("羽绒服", "clothes", 4, (199, 1299), ["羽绒服", "羽绒服女"]),
    ("牛仔裤", "clothes", 4, (59, 399), ["牛仔裤", "阔腿牛仔裤"]),
    ("运动鞋", "shoes_bags", 5, (89, 899), ["运动鞋", "跑步鞋"]),
    ("帆布鞋", "shoes_bags", 2, (39, 299), ["帆布鞋"]),
    ("双肩包", "shoes_bags", 3, (49, 499), ["双肩包", "书包"]),
    ("保温杯", "home", 3, (29, 199), ["保温杯"]),
    ("电饭煲", "home", 3, (129, 899), ["电饭煲"]),
    ("空气炸锅", "home", 3, (149, 699), ["空气炸锅"]),
    ("台灯", "home", 2, (39, 399), ["台灯", "护眼台灯"]),
    ("四件套", "home", 3, (99, 899), ["四件套", "床上四件套"]),
    ("枕头", "home", 2, (29, 299), ["枕头"]),
    ("收纳箱", "home", 2, (19, 129), ["收纳箱"]),
    ("拖鞋", "home", 2, (9, 69), ["拖鞋"]),
    ("蓝牙耳机", "digital", 5, (49, 999), ["蓝牙耳机", "降噪耳机"]),
    ("手机壳", "digital", 4, (9, 59), ["手机壳"]),
    ("充电宝", "digital", 3, (49, 299), ["充电宝"]),
    ("机械键盘", "digital", 2, (99, 799), ["机械键盘"]),
    ("鼠标", "digital", 2, (29, 399), ["鼠标", "无线鼠标"]),
    ("数据线", "digital", 2, (9, 49), ["数据线"]),
    ("洗面奶", "beauty", 3, (29, 199), ["洗面奶"]),
    ("面霜", "beauty", 3, (59, 699), ["面霜"]),
    ("口红", "beauty", 3, (39, 399), ["口红"]),
    ("猫粮", "food", 2, (39, 399), ["猫粮"]),
    ("狗粮", "food", 2, (39, 399), ["狗粮"]),
    ("零食大礼包", "food", 3, (19, 99), ["零食大礼包", "零食"]),
    ("茶叶", "food", 2, (39, 599), ["茶叶", "绿茶"]),
    ("咖啡豆", "food", 2, (39, 299), ["咖啡豆"]),
    ("积木", "kids_sport", 2, (29, 499), ["积木"]),
    ("儿童玩具", "kids_sport", 3, (19, 299), ["儿童玩具"]),
    ("瑜伽垫", "kids_sport", 2, (29, 199), ["瑜伽垫"]),
]

BRANDS = ["优品", "好物", "良选", "初见", "悦享", "云舍", "禾木", "青柠", "拾光", "素言", "朵朵",
          "晨曦", "木子", "南风", "知夏", "栖木", "半糖", "森屿", "橘猫", "北岸"]
LEADS = ["2025新款", "2026春季新款", "2026夏季新款", "2026秋冬新款", "正品", "官方旗舰", "爆款",
         "特价清仓", "包邮", "新品上市", "热卖", "升级款"]
TAILS = ["送礼佳品", "礼盒装", "旗舰版", "经典款", "一件代发", "官方正品", "现货速发", "限时特惠",
         "顺丰包邮", "工厂直销", "", "", "", ""]
REGIONS = ["浙江 杭州", "广东 广州", "广东 深圳", "上海", "北京", "江苏 苏州", "福建 泉州",
           "云南 昆明", "山东 青岛", "四川 成都", "浙江 义乌", "河北 石家庄", "湖北 武汉"]
COUPONS = [3, 5, 5, 10, 10, 10, 15, 20, 20, 30, 50, 100]

# The product search's sort words and those of the coupon listing (src/sources/), with how often
# a user picks each.
TAOBAO_SORTS = (["default", "sale-desc", "renqi-desc", "credit-desc", "price-asc", "price-desc"],
                [30, 40, 8, 4, 12, 6])
LISTING_SORTS = (["t", "sell", "price"], [60, 25, 15])
PAGE_SIZE = {"taobao": 44, "listing": 50, "keyword": 20}

# Sales days: (first day, last day) of the month, the share of products on sale, their price factor.
SALES = [((6, 1), (6, 18), 0.5, (0.80, 0.95)), ((11, 1), (11, 11), 0.6, (0.75, 0.92)),
         ((12, 10), (12, 12), 0.4, (0.85, 0.95))]


def taobao_price(cents):
    return "%d.%02d" % divmod(cents, 100)


def coupon_site_price(cents):
    # The coupon site writes its prices without trailing zeros: "576", "75.3", "105.87".
    text = "%d.%02d" % divmod(cents, 100)
    return text.rstrip("0").rstrip(".")


def taobao_sales(count):
    if count < 10000:
        return "%d人付款" % count
    return "%d.%d万+人付款" % (count // 10000, count // 1000 % 10)


class Product:
    __slots__ = ("pid", "name", "category", "on_taobao", "on_coupon_site", "tmall", "image",
                 "region", "sales", "base", "changes", "factors", "sale_factor", "coupons")


def make_products(rng, count, days, end):
    weights = [c[2] for c in CATEGORIES]
    products = []
    by_category = {c[0]: [] for c in CATEGORIES}
    taken_ids = set()
    year_start = end - datetime.timedelta(days=days)
    sale_days = []
    for (m1, d1), (m2, d2), share, factor in SALES:
        for year in (year_start.year, end.year):
            first = (datetime.date(year, m1, d1) - year_start).days
            last = (datetime.date(year, m2, d2) - year_start).days
            if last >= 0 and first < days:
                sale_days.append((max(first, 0), min(last, days - 1), share, factor))
    for n in range(count):
        category, group, _, (low, high), _ = rng.choices(CATEGORIES, weights)[0]
        words, ends = GROUPS[group]
        p = Product()
        p.category = category
        # Most products are the product search's, two in three of them listed on the coupon site
        # too under the same id; the rest the coupon site's own, a few of them without an id.
        if rng.random() < 0.7:
            p.on_taobao, p.on_coupon_site = True, rng.random() < 0.66
            while True:
                pid = str(rng.randrange(520000000000, 780000000000))
                if pid not in taken_ids:
                    break
        else:
            p.on_taobao, p.on_coupon_site = False, True
            while True:
                pid = str(rng.randrange(1000000, 9999999))
                if pid not in taken_ids:
                    break
            if rng.random() < 0.03:
                pid = None
        if pid is not None:
            taken_ids.add(pid)
        p.pid = pid
        described = rng.sample(words, rng.choice((1, 2, 2, 3)))
        name = rng.choice(BRANDS) + rng.choice(LEADS) + "".join(described) + category
        name += rng.choice(ends) + rng.choice(TAILS)
        p.name = name
        p.tmall = rng.random() < 0.6
        seller = rng.randrange(10 ** 9, 10 ** 10)
        code = "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                       for _ in range(10))
        p.image = "https://g-search%d.alicdn.com/img/bao/uploaded/i4/i%d/%d/O1CN01%s_!!%s.jpg" % (
            rng.randint(1, 3), rng.randint(1, 4), seller, code,
            "0-item_pic" if rng.random() < 0.5 else str(seller))
        p.region = rng.choice(REGIONS)
        p.sales = int(rng.paretovariate(1.2) * 40) if rng.random() < 0.97 else rng.randrange(10000, 200000)
        p.base = int(rng.uniform(low, high) * 100)
        if rng.random() < 0.4:
            p.base = p.base // 100 * 100 - 10  # "...9.90"
        p.base = max(p.base, 190)
        # A few price changes over the year, each up or down by up to a fifth.
        p.changes = sorted(rng.randrange(days) for _ in range(rng.randint(0, 6)))
        factor, p.factors = 1.0, [1.0]
        for _ in p.changes:
            factor *= rng.uniform(0.82, 1.15)
            p.factors.append(factor)
        p.sale_factor = [(first, last, rng.uniform(*f)) for first, last, share, f in sale_days
                         if rng.random() < share]
        # The coupon of each month, 0 for none; below half the price.
        p.coupons = [min(rng.choice(COUPONS), p.base // 200) if rng.random() < 0.8 else 0
                     for _ in range(13)]
        products.append(p)
        by_category[category].append(p)
    return products, by_category


def price_on(p, day):
    cents = p.base * p.factors[bisect.bisect_right(p.changes, day)]
    for first, last, factor in p.sale_factor:
        if first <= day <= last:
            cents *= factor
    cents = int(cents)
    return max(cents - cents % 10 if cents % 100 > 10 else cents, 90)


MONTHS = 12
# Hours of the day in UTC (Beijing is UTC+8): few searches at night, most in the evening.
HOUR_WEIGHTS = [6, 6, 5, 5, 6, 7, 7, 6, 6, 7, 8, 10, 12, 13, 14, 12, 6, 2, 1, 1, 1, 1, 2, 4]


def make_rankings(rng, by_category):
    """Per category, source, sort and month, the products in the order their pages list them."""
    rankings = {}
    for category, members in by_category.items():
        for source, sorts in (("taobao", TAOBAO_SORTS[0]), ("listing", LISTING_SORTS[0]),
                              ("keyword", [""])):
            listed = [p for p in members if (p.on_taobao if source == "taobao" else p.on_coupon_site)]
            for sort in sorts:
                for month in range(MONTHS):
                    if sort == "price-asc":
                        order = sorted(listed, key=lambda p: p.base * rng.uniform(0.9, 1.1))
                    elif sort == "price-desc":
                        order = sorted(listed, key=lambda p: -p.base * rng.uniform(0.9, 1.1))
                    else:
                        # Popular products first; the order moves from month to month.
                        order = sorted(listed, key=lambda p: -p.sales * rng.lognormvariate(0, 0.8))
                    rankings[(category, source, sort, month)] = order
    return rankings


def make_searches(rng, total, products, rankings, days):
    """The search pages the user saw, in time order: (millisecond of the year, keyword, source,
    sort, page, products)."""
    weights = [c[2] for c in CATEGORIES]
    searches = []
    seen = 0
    while seen < total:
        category, _, _, _, keywords = rng.choices(CATEGORIES, weights)[0]
        keyword = rng.choice(keywords)
        source = rng.choices(("taobao", "listing", "keyword"), (60, 25, 15))[0]
        if source == "taobao":
            sort = rng.choices(*TAOBAO_SORTS)[0]
        elif source == "listing":
            sort = rng.choices(*LISTING_SORTS)[0]
        else:
            sort = ""
        page = rng.choices(range(1, 11), (70, 14, 6, 3, 2, 1, 1, 1, 1, 1))[0]
        day = rng.randrange(days)
        hour = rng.choices(range(24), HOUR_WEIGHTS)[0]
        millis = day * 86400000 + hour * 3600000 + rng.randrange(3600000)
        order = rankings[(category, source, sort, min(MONTHS - 1, day * MONTHS // days))]
        size = PAGE_SIZE[source]
        start = (page - 1) * size
        if start >= len(order):
            continue
        picked, shown = set(), []
        for place in range(start, min(start + size, len(order))):
            # Pages move between searches: now and then another product takes a place.
            if rng.random() < 0.15:
                place = min(len(order) - 1, max(0, place + int(rng.gauss(0, size))))
            p = order[place]
            if id(p) not in picked:
                picked.add(id(p))
                shown.append(p)
        shown = shown[:total - seen]
        seen += len(shown)
        searches.append((millis, keyword, source, sort, page, shown))
    # A product no page reached takes the place of a product seen more than once, on a page of
    # its kind, so that every product is in the history.
    times = {}
    for search in searches:
        for p in search[5]:
            times[id(p)] = times.get(id(p), 0) + 1
    by_kind = {}
    for n, (_, _, source, _, _, shown) in enumerate(searches):
        by_kind.setdefault((shown[0].category, source), []).append(n)
    for p in products:
        if id(p) in times:
            continue
        kinds = [k for k in ((p.category, "taobao"), (p.category, "listing"),
                             (p.category, "keyword"))
                 if k in by_kind and (p.on_taobao if k[1] == "taobao" else p.on_coupon_site)]
        for _ in range(20 if kinds else 0):
            shown = searches[rng.choice(by_kind[rng.choice(kinds)])][5]
            slot = rng.randrange(len(shown))
            if times[id(shown[slot])] > 1 and p not in shown:
                times[id(shown[slot])] -= 1
                times[id(p)] = 1
                shown[slot] = p
                break
    searches.sort(key=lambda search: search[0])
    return searches


def stamp_of(start, millis):
    moment = start + datetime.timedelta(milliseconds=millis)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (millis % 1000)


def rows(rng, searches, start):
    for millis, keyword, source, sort, page, shown in searches:
        stamp = stamp_of(start, millis)
        day = millis // 86400000
        month = min(12, day * 12 // 365)
        for p in shown:
            cents = price_on(p, day)
            coupon_yuan = p.coupons[month] if p.on_coupon_site else 0
            if source == "taobao":
                original = taobao_price(cents)
                host = "https://detail.tmall.com" if p.tmall else "https://item.taobao.com"
                url = "%s/item.htm?id=%s&ns=1&abbucket=%d" % (host, p.pid, p.sales % 20)
                # A coupon where the look-up found one, kept with the row.
                if coupon_yuan and rng.random() < 0.3:
                    coupon, after = str(coupon_yuan), taobao_price(cents - coupon_yuan * 100)
                    coupon_url = "%s/quan/jump/id/%s.html" % (COUPON_HOST, p.pid)
                else:
                    coupon = after = coupon_url = ""
                yield (stamp, source, keyword, sort, page, p.pid, p.image, p.name, original,
                       coupon, after, taobao_sales(p.sales), p.region, url, coupon_url)
            else:
                if p.pid is None:
                    url = "https://s.click.taobao.com/t?e=m%%3D2%%26s%%3D%08x" % (p.sales * 2654435761 % 2 ** 32)
                    coupon_url = "%s/quan/jump?go=%s" % (COUPON_HOST, url)
                else:
                    url = "%s/item/index/id/%s.html" % (COUPON_HOST, p.pid)
                    coupon_url = "%s/quan/jump/id/%s.html" % (COUPON_HOST, p.pid)
                coupon_yuan = coupon_yuan or 5
                after = coupon_site_price(max(cents - coupon_yuan * 100, 10))
                yield (stamp, source, keyword, sort, page, p.pid, p.image, p.name,
                       coupon_site_price(cents), str(coupon_yuan), after, str(p.sales), "",
                       url, coupon_url if source == "keyword" else "")


def write_watches(db, rng, products, start, days):
    watched = sorted((p for p in products if p.pid is not None and p.on_taobao),
                     key=lambda p: -p.sales)[:12]
    for n, p in enumerate(watched):
        last = price_on(p, days - 1)
        target = taobao_price(last * 9 // 10 // 100 * 100) if n % 3 else None
        added = stamp_of(start, rng.randrange(days * 86400000 // 2))
        checked = stamp_of(start, days * 86400000 - rng.randrange(1, 1800000))
        db.execute(
            "INSERT INTO watches (product_id, name, source, keyword, sort, url, target_price, "
            "added_at, last_price, last_checked_at, told_price, told_coupon_known, "
            "last_coupon_known) VALUES (?, ?, 'taobao', ?, 'sale-desc', ?, ?, ?, ?, ?, ?, 0, 1)",
            (p.pid, p.name, p.category,
             "https://s.taobao.com/search?q=%s&sort=sale-desc&s=0" % p.category, target, added,
             taobao_price(last), checked, None if target else taobao_price(last)))


def generate(out, sightings, product_count, seed, end):
    days = 365
    rng = random.Random(seed)
    products, by_category = make_products(rng, product_count, days, end)
    rankings = make_rankings(rng, by_category)
    searches = make_searches(rng, sightings, products, rankings, days)
    start = datetime.datetime(end.year, end.month, end.day, tzinfo=datetime.timezone.utc)
    start -= datetime.timedelta(days=days)
    for suffix in ("", "-wal", "-shm", "-journal"):
        if os.path.exists(out + suffix):
            os.remove(out + suffix)
    # Owner-only, as the program starts its file.
    os.close(os.open(out, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
    db = sqlite3.connect(out, isolation_level=None)
    db.execute("PRAGMA journal_mode = OFF")
    db.execute("PRAGMA synchronous = OFF")
    db.execute("PRAGMA cache_size = -262144")
    db.execute("BEGIN")
    for script in (SIGHTINGS, WATCHES, WATCHES_TO_VERSION_3):
        for statement in script.split(";"):
            if statement.strip():
                db.execute(statement)
    # The indexes are there from the start, as they are while the program appends.
    db.executemany(INSERT, rows(rng, searches, start))
    write_watches(db, rng, products, start, days)
    db.execute("COMMIT")
    # WAL, as the program's first write leaves the file; the -wal goes when this connection closes.
    db.execute("PRAGMA journal_mode = WAL")
    db.close()
    return len(searches)


def pick(path):
    # Read as a file nobody changes meanwhile: no -wal nor -shm is left beside it.
    db = sqlite3.connect("file:%s?immutable=1" % path, uri=True)
    seen = db.execute(
        "SELECT product_id, count(*) AS n, max(name) FROM sightings WHERE product_id IS NOT NULL "
        "GROUP BY product_id ORDER BY n DESC, product_id LIMIT 200").fetchall()
    names = [row[0] for row in db.execute("SELECT DISTINCT name FROM sightings")]
    ids = {row[0] for row in db.execute("SELECT DISTINCT product_id FROM sightings")}
    db.close()
    lowered = [name.lower() for name in names]
    print(seen[0][0])
    for product_id, _, name in seen[1:]:
        # The name without its first words: a fragment a user might type.
        for fragment in (name[4:], name[2:], name):
            key = fragment.lower()
            if fragment and fragment not in ids and sum(key in n for n in lowered) == 1:
                print(fragment)
                return 0
    print("no name fragment names one product alone", file=sys.stderr)
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", help="the history file to write")
    parser.add_argument("--sightings", type=int, default=1000000)
    parser.add_argument("--products", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--end", default="2026-12-14", help="the day after the year (UTC)")
    parser.add_argument("--pick", metavar="FILE", help="print an id and a name fragment of FILE")
    args = parser.parse_args()
    if args.pick:
        return pick(args.pick)
    if not args.out or args.sightings < 1 or args.products < 1:
        parser.error("give the file to write, and counts of at least 1")
    end = datetime.date.fromisoformat(args.end)
    searches = generate(args.out, args.sightings, args.products, args.seed, end)
    print("%s: %d sightings of %d products in %d search pages, %d bytes" % (
        args.out, args.sightings, args.products, searches, os.path.getsize(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
