#!/usr/bin/env python3
"""A loopback server of one large product search page, for the measure of a page of many items.

    python3 bench/page_server.py ITEMS

Serves, on 127.0.0.1 and a free port, a product search page of ITEMS items for any /search
address, and one small PNG for any /img/ address; prints its base address on the first line and
the page's size in bytes on the second, then serves until it is ended. A process of its own, so
that the page's memory is not the measured program's.
"""
import http.server
import struct
import sys
import zlib


def png(width=8, height=8):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\x00" + b"\xd0\x40\x20" * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def page(items, base):
    # Every item complete (the seven members the item pattern reads, in order), some 280 bytes.
    parts = []
    for i in range(items):
        parts.append(
            '{"raw_title":"示例商品 纯棉短袖 第%d件","pic_url":"%s/img/%d.png",'
            '"detail_url":"%s/item?id=%d","view_price":"%d.90","view_fee":"0.00",'
            '"item_loc":"浙江 杭州","view_sales":"%d人付款","comment_count":"%d",'
            '"user_id":"%d"}'
            % (i, base, i, base, 600000 + i, 10 + i % 90, i % 5000, i % 700, 2000000 + i % 97))
    script = ('g_page_config = {"pageName":"mainsrp","mods":{"itemlist":{"status":"show",'
              '"data":{"auctions":[' + ",".join(parts) + ']}}}};')
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"><title>搜索</title></head>'
            '<body><script>\n' + script + '\n</script></body></html>\n').encode("utf-8")


class Server(http.server.ThreadingHTTPServer):
    # A page's pictures are asked for at once: a short backlog would drop connections, which
    # the client then retries a second or more later.
    request_queue_size = 256


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/search"):
            self.send(self.server.page, "text/html; charset=utf-8")
        elif self.path.startswith("/img/"):
            self.send(self.server.picture, "image/png")
        else:
            self.send_error(404)

    def send(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except ConnectionError:
            pass  # the client went away (a window closed while its page arrived)

    def log_message(self, *args):
        pass


def main():
    items = int(sys.argv[1])
    server = Server(("127.0.0.1", 0), Handler)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    server.page = page(items, base)
    server.picture = png()
    print(base)
    print(len(server.page), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
