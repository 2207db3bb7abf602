// The offline worker (host/web/sw.js) run in node against a made-up network
// and cache: a file named by its contents that arrives damaged is never kept.
//
//   node sw_check.js [path/to/sw.js]      (default: the sources' host/web/sw.js)
//
// The network answers each file from a list of answers, one per request:
// 'whole', 'damaged' (every 97th byte flipped) or 'gone' (a network error).
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const swPath = process.argv[2] || path.join(__dirname, '..', '..', 'host', 'web', 'sw.js');
const scope = 'https://crossrace.test/';
const version = 'v1';

function named(stem, ext, bytes) {
  return `${stem}.${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12)}.${ext}`;
}

const packBytes = Buffer.from(Array.from({length: 5000}, (_, i) => (i * 7) & 0xff));
const pack = named('pack-players', 'data', packBytes);
const plain = 'manifest.webmanifest';
const documentText = `<html>${version}</html>`;

function damaged(bytes) {
  const out = Buffer.from(bytes);
  for (let i = 96; i < out.length; i += 97) out[i] ^= 0xff;
  return out;
}

// A page file that is neither named by its contents nor listed in the
// worker's files: the page's online play, rebuilt apart from the page.
const online = 'online.js';

// Loads the worker with the given answers for the pack; what it fetched and
// kept, and how its install ended. `network.online` is what the network
// answers for online.js (null: a network error), and may change meanwhile.
async function install(answers, network = {online: 'v1'}) {
  const listeners = {};
  const kept = new Map();
  const asked = [];
  const cache = {
    put: async (key, response) => {
      const url = typeof key === 'string' ? key : key.url;
      kept.set(url, Buffer.from(await response.arrayBuffer()));
    },
    addAll: async (urls) => {
      const got = await Promise.all(urls.map((u) => sandbox.fetch(u)));
      for (let i = 0; i < urls.length; i++) await cache.put(urls[i], got[i]);
    },
    match: async (key) => {
      const url = typeof key === 'string' ? key : key.url;
      return kept.has(url) ? new Response(kept.get(url)) : undefined;
    },
  };
  const sandbox = {
    self: {
      registration: {scope},
      location: new URL(scope + 'sw.js'),
      clients: {matchAll: async () => [], claim: async () => {}},
      skipWaiting: async () => {},
      addEventListener: (name, f) => {
        listeners[name] = f;
      },
    },
    caches: {open: async () => cache, keys: async () => [], delete: async () => true},
    crypto: globalThis.crypto,
    URL, Request, Response, Promise, Uint8Array, Error, console,
    fetch: async (input, init) => {
      const url = typeof input === 'string' ? input : input.url;
      const mode = (init && init.cache) || (typeof input === 'string' ? 'default' : input.cache);
      asked.push({url, mode});
      if (url === scope) return new Response(documentText, {status: 200});
      if (url === scope + plain) return new Response('{}', {status: 200});
      if (url === scope + online) {
        if (network.online === null) throw new TypeError('network error');
        const response = new Response(network.online, {status: 200});
        Object.defineProperty(response, 'type', {value: 'basic'});
        return response;
      }
      if (url === scope + pack) {
        const answer = answers.shift() || 'whole';
        if (answer === 'gone') throw new TypeError('network error');
        // As a browser's answer from the worker's own origin.
        const response = new Response(answer === 'damaged' ? damaged(packBytes) : packBytes, {status: 200});
        Object.defineProperty(response, 'type', {value: 'basic'});
        return response;
      }
      return new Response('', {status: 404});
    },
  };
  let source = fs.readFileSync(swPath, 'utf8');
  source = source.replace(/var VERSION = [^\n]*;/, `var VERSION = '${version}';`)
                 .replace(/var FILES = [^\n]*;/, `var FILES = ${JSON.stringify([pack, plain])};`);
  vm.runInNewContext(source, sandbox);
  let waited = null;
  listeners.install({waitUntil: (p) => {
    waited = p;
  }});
  let ok = true;
  try {
    await waited;
  } catch (e) {
    ok = false;
  }
  return {ok, kept, asked, listeners};
}

const kCases = [
  {what: 'a whole pack', answers: ['whole'], installs: true},
  {what: 'a pack damaged once (kept so by the browser\'s cache)', answers: ['damaged', 'whole'], installs: true,
   reload: true},
  {what: 'a pack damaged twice', answers: ['damaged', 'damaged'], installs: false},
  {what: 'a pack that does not come', answers: ['gone'], installs: false},
];

async function main() {
  let failed = 0;
  const check = (name, ok, detail) => {
    if (!ok) failed++;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${!ok && detail ? ': ' + detail : ''}`);
  };
  for (const c of kCases) {
    const r = await install(c.answers.slice());
    const copy = r.kept.get(scope + pack);
    const whole = !!copy && copy.equals(packBytes);
    const askedAgain = r.asked.some((a) => a.url === scope + pack && a.mode === 'reload');
    check(`offline worker, ${c.what}: ${c.installs ? 'installs, keeping the whole pack' : 'does not install'}`,
          r.ok === c.installs && (c.installs ? whole : !copy || whole) && (!c.reload || askedAgain),
          JSON.stringify({installed: r.ok, kept: copy ? (whole ? 'whole' : 'damaged') : 'nothing', askedAgain}));
  }

  // Once installed, a request that passes the caches (the page found its
  // copy damaged) is answered by the network, and only a whole copy replaces
  // the kept one.
  for (const c of [{what: 'damaged', replaced: false}, {what: 'whole', replaced: true}]) {
    const answers = ['whole'];
    const r = await install(answers);
    r.kept.set(scope + pack, damaged(packBytes));
    answers.push(c.what);
    let responded = null;
    const request = new Request(scope + pack, {cache: 'reload'});
    r.listeners.fetch({request, respondWith: (p) => {
      responded = p;
    }});
    const response = await responded;
    await new Promise((resolve) => setTimeout(resolve, 50));
    const now = r.kept.get(scope + pack);
    check(`offline worker, asked past its cache, a ${c.what} answer ${c.replaced ? 'replaces' : 'does not replace'} its copy`,
          response && (c.replaced ? now.equals(packBytes) : !now.equals(packBytes)),
          JSON.stringify({kept: now.equals(packBytes) ? 'whole' : 'damaged'}));
  }
  // online.js is built apart from the page and may change while the page's
  // version stays: an installed page gets the network's copy, and its own
  // copy only when there is no network.
  {
    const network = {online: 'v1'};
    const r = await install(['whole'], network);
    const ask = async () => {
      let responded = null;
      r.listeners.fetch({request: new Request(scope + online), respondWith: (p) => {
        responded = p;
      }});
      const response = await responded;
      const text = response ? await response.text() : null;
      await new Promise((resolve) => setTimeout(resolve, 50));
      return text;
    };
    const steps = [
      {what: 'the first time', online: 'v1', gets: 'v1'},
      {what: 'once it has changed', online: 'v2', gets: 'v2'},
      {what: 'with no network, the last one it got', online: null, gets: 'v2'},
      {what: 'when the network is back', online: 'v3', gets: 'v3'},
    ];
    for (const step of steps) {
      network.online = step.online;
      const got = await ask();
      check(`offline worker, the page's online play ${step.what}: ${step.gets}`, got === step.gets,
            JSON.stringify({got}));
    }
  }

  console.log(failed ? `sw_check: ${failed} failed` : 'sw_check: all passed');
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
