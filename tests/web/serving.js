// How the page is served (tools/web_serve.py): the gzip'd copies to a client
// that takes them, the plain files to one that does not, the cache headers
// that keep content-named files for good and revalidate the rest, and no
// file outside the page's folder. Raw HTTP, so the headers are the server's
// own, not a browser's reading of them.
//
//   node serving.js --url http://127.0.0.1:PORT/      (run alone)
//
// e2e.js runs the same checks in its own list.
'use strict';

const http = require('http');
const zlib = require('zlib');

function get(baseUrl, path, headers = {}) {
  const u = new URL(baseUrl);
  return new Promise((resolve, reject) => {
    // The path is sent as written: no URL parsing may tidy a ".." away.
    const req = http.request({host: u.hostname, port: u.port, path, method: 'GET', headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    });
    req.on('error', reject);
    req.end();
  });
}

const kImmutable = 'public, max-age=31536000, immutable';

async function servingChecks(baseUrl, check) {
  const base = new URL(baseUrl).pathname;
  const index = await get(baseUrl, base);
  const html = index.body.toString();
  const table = /window\.crossraceVersion = (\{.*\});/.exec(html);
  const files = table ? JSON.parse(table[1]).files : {};
  const packs = table ? JSON.parse(table[1]).packs : null;
  const pack = (group) => packs && packs.groups[group] ? packs.groups[group].file : undefined;
  const script = (name) => (new RegExp(`src="(${name}\\.[0-9a-f]{12}\\.js)"`).exec(html) || [])[1];
  check('the page names its files by their contents',
        !!(table && files['crossrace.wasm'] && /^pack-title\.[0-9a-f]{12}\.data$/.test(pack('title') || '') &&
           /^pack-music\.[0-9a-f]{12}\.data$/.test(pack('music') || '') && script('page') && script('crossrace')),
        html.slice(0, 200));

  const cases = [
    {name: files['crossrace.wasm'], type: 'application/wasm', cache: kImmutable},
    {name: pack('title'), type: 'application/octet-stream', cache: kImmutable},
    {name: pack('text'), type: 'application/octet-stream', cache: kImmutable},
    {name: script('crossrace'), type: 'text/javascript', cache: kImmutable},
    {name: script('page'), type: 'text/javascript', cache: kImmutable},
    {name: '', type: 'text/html', cache: 'no-cache'},
    {name: 'sw.js', type: 'text/javascript', cache: 'no-cache'},
    {name: 'manifest.webmanifest', type: 'application/manifest+json', cache: 'no-cache'},
  ];
  for (const c of cases) {
    const what = c.name || 'index.html';
    const plain = await get(baseUrl, base + (c.name || ''));
    const zipped = await get(baseUrl, base + (c.name || ''), {'Accept-Encoding': 'gzip, deflate, br'});
    let unzipped = null;
    try {
      unzipped = zlib.gunzipSync(zipped.body);
    } catch (e) {
      unzipped = null;
    }
    const headers = (r) => JSON.stringify({status: r.status, type: r.headers['content-type'],
                                           encoding: r.headers['content-encoding'], vary: r.headers.vary,
                                           cache: r.headers['cache-control'], length: r.body.length});
    check(`${what} is sent gzip'd, as ${c.type}, to a client that takes gzip`,
          zipped.status === 200 && zipped.headers['content-encoding'] === 'gzip' &&
              /accept-encoding/i.test(zipped.headers.vary || '') &&
              (zipped.headers['content-type'] || '').startsWith(c.type) &&
              zipped.headers['cache-control'] === c.cache && unzipped !== null &&
              unzipped.equals(plain.body) && zipped.body.length < plain.body.length,
          headers(zipped));
    check(`${what} is sent plain to a client that does not take gzip`,
          plain.status === 200 && plain.headers['content-encoding'] === undefined &&
              /accept-encoding/i.test(plain.headers.vary || '') &&
              (plain.headers['content-type'] || '').startsWith(c.type) &&
              plain.headers['cache-control'] === c.cache &&
              Number(plain.headers['content-length']) === plain.body.length && plain.body.length > 0,
          headers(plain));
  }

  // The document is revalidated on every visit: an unchanged one costs a 304.
  const again = await get(baseUrl, base, {'Accept-Encoding': 'gzip', 'If-None-Match': index.headers.etag || '-'});
  const zippedIndex = await get(baseUrl, base, {'Accept-Encoding': 'gzip'});
  const notModified = await get(baseUrl, base, {'Accept-Encoding': 'gzip', 'If-None-Match': zippedIndex.headers.etag || '-'});
  check('an unchanged document is answered 304 Not Modified, per encoding',
        notModified.status === 304 && notModified.body.length === 0 && again.status === 200,
        JSON.stringify([again.status, notModified.status]));

  // Nothing outside the page's folder, however the climb is written.
  const outside = ['/../etc/passwd', '/%2e%2e/etc/passwd', '/icons/../../etc/passwd',
                   '/icons/%2E%2E/%2E%2E/etc/passwd', '/..%2fetc%2fpasswd', '/icons/'];
  for (const p of outside) {
    const r = await get(baseUrl, base.replace(/\/$/, '') + p);
    check(`${p} ${p.endsWith('/') ? 'is not listed' : 'is refused'}`, r.status >= 400 && !/root:/.test(r.body.toString()),
          `${r.status} ${r.body.toString().slice(0, 80)}`);
  }
}

module.exports = {servingChecks, get};

if (require.main === module) {
  const {option} = require('./page_driver.js');
  let checks = 0, failed = 0;
  servingChecks(option('--url', 'http://127.0.0.1:8080/'), (name, ok, detail) => {
    checks++;
    if (!ok) failed++;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${!ok && detail ? ': ' + detail : ''}`);
  }).then(() => {
    console.log(`${checks - failed} of ${checks} checks passed`);
    process.exit(failed ? 1 : 0);
  }, (e) => {
    console.error(e);
    process.exit(1);
  });
}
