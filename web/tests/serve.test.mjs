// The local server (web/dev/serve.mjs) as its own process on a small
// site: bad requests each get their status and stop nothing, a good request
// after them is served; HEAD, ETag/304, compression once per file version,
// and the security headers. Under a limit of 1,024 open files, a flood of
// connections that send nothing turns no client away, and slow headers are
// cut off.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, mkdir, rm, symlink, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

let port;  // the free one the server took
const index = '<!doctype html><title>Test</title>\n';
const script = `// a script long enough to be worth compressing\n${'console.log("Talvenor");\n'.repeat(40)}`;
const png = Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex');

let dir;
let server;
let log = '';

before(async () => {
  dir = await mkdtemp(join(tmpdir(), 'talvenor-serve-'));
  const site = join(dir, 'site');
  await mkdir(site);
  await writeFile(join(dir, 'secret.txt'), 'outside the site\n');
  await writeFile(join(site, 'index.html'), index);
  await writeFile(join(site, 'app.js'), script);
  await writeFile(join(site, 'icon.png'), png);
  await writeFile(join(site, '.hidden'), 'hidden\n');
  await symlink(join(dir, 'secret.txt'), join(site, 'link.txt'));
  // Under Debian's default limit of open files, which a flood of idle
  // connections would otherwise exhaust.
  const serve = fileURLToPath(new URL('../dev/serve.mjs', import.meta.url));
  server = spawn('bash', ['-c', 'ulimit -n 1024 && exec "$0" "$@"', process.execPath, serve, site, '0']);
  server.stdout.setEncoding('utf8');
  server.stdout.on('data', (chunk) => { log += chunk; });
  server.stderr.resume();
  while (!log.includes('http://')) await once(server.stdout, 'data');
  port = Number(/http:\/\/127\.0\.0\.1:(\d+)\//.exec(log)[1]);
});

after(async () => {
  server?.kill();
  await rm(dir, { recursive: true, force: true });
});

// Sends raw bytes (no client library tidies the path up) and reads the whole
// answer, the connection being closed by either side.
async function raw(text) {
  const socket = connect(port, '127.0.0.1');
  // A server that neither answers nor closes fails the test, not hangs it.
  socket.setTimeout(20000, () => socket.destroy(new Error('no answer within 20 s')));
  const chunks = [];
  socket.on('data', (chunk) => chunks.push(chunk));
  socket.on('error', () => {});
  await once(socket, 'connect');
  socket.write(text);  // the server closes: every request says Connection: close
  await once(socket, 'close');
  const all = Buffer.concat(chunks);
  const split = all.indexOf('\r\n\r\n');
  const head = all.subarray(0, split).toString('latin1').split('\r\n');
  const headers = {};
  for (const line of head.slice(1)) {
    const colon = line.indexOf(':');
    headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
  }
  return { status: Number(head[0].split(' ')[1]), headers, body: all.subarray(split + 4) };
}

const request = (method, path, headers = {}) => raw(
  `${method} ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${
    Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('')}\r\n`);

describe('bad requests', () => {
  const cases = [
    ['an empty segment', 'GET //', 400],
    ['a broken percent escape', 'GET /%E0%A4%A', 400],
    ['a NUL', 'GET /index.html%00', 400],
    ['no leading slash', 'GET index.html', 400],
    ['an encoded way up and out', 'GET /..%2f..%2fetc/passwd', 403],
    ['a plain way up', 'GET /../secret.txt', 403],
    ['dots spelt as escapes', 'GET /%2e%2e/secret.txt', 403],
    ['a 10 KB path', `GET /${'a'.repeat(10240)}`, 414],
    ['a method nobody knows', 'BREW /', 400],
    ['a method the site does not take', 'DELETE /index.html', 405],
    ['a missing file', 'GET /missing.js', 404],
    ['a hidden file', 'GET /.hidden', 404],
    ['a link out of the site', 'GET /link.txt', 404],
  ];
  for (const [what, line, status] of cases) {
    test(`${what}: ${status}`, async () => {
      const [method, path] = line.split(' ');
      assert.equal((await request(method, path)).status, status);
    });
  }

  test('a request cut off in the middle', async () => {
    const socket = connect(port, '127.0.0.1');
    socket.on('error', () => {});
    await once(socket, 'connect');
    socket.write('GET /index.ht');
    socket.destroy();
    await once(socket, 'close');
  });

  test('after all of them the server still serves the page, with its headers', async () => {
    const answer = await request('GET', '/');
    assert.equal(answer.status, 200);
    assert.equal(answer.body.toString(), index);
    assert.equal(answer.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(answer.headers['x-content-type-options'], 'nosniff');
    assert.equal(answer.headers['referrer-policy'], 'no-referrer');
    assert.match(answer.headers.etag, /^"[^"]+"$/);
    assert.ok(!Number.isNaN(Date.parse(answer.headers['last-modified'])));
    assert.equal(server.exitCode, null);
  });
});

describe('good requests', () => {
  test('HEAD gives GET\'s headers and no body', async () => {
    const get = await request('GET', '/app.js');
    const head = await request('HEAD', '/app.js');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    for (const name of ['content-type', 'content-length', 'etag', 'last-modified']) {
      assert.equal(head.headers[name], get.headers[name], name);
    }
    assert.equal(Number(get.headers['content-length']), script.length);
  });

  test('a known ETag or an unchanged date gets a 304 without a body', async () => {
    const { headers } = await request('GET', '/app.js', { 'Accept-Encoding': 'gzip' });
    const cases = [
      [{ 'Accept-Encoding': 'gzip', 'If-None-Match': headers.etag }, 304],
      [{ 'Accept-Encoding': 'gzip', 'If-None-Match': `"other", W/${headers.etag}` }, 304],
      [{ 'Accept-Encoding': 'gzip', 'If-None-Match': '"other"' }, 200],
      [{ 'If-None-Match': headers.etag }, 200],  // the plain file is another representation
      [{ 'If-Modified-Since': headers['last-modified'] }, 304],
      [{ 'If-Modified-Since': 'Thu, 01 Jan 1970 00:00:00 GMT' }, 200],
    ];
    for (const [sent, status] of cases) {
      const answer = await request('GET', '/app.js', sent);
      assert.equal(answer.status, status, JSON.stringify(sent));
      if (status === 304) assert.equal(answer.body.length, 0);
    }
  });

  test('brotli, gzip or none as the client accepts; PNGs as they are', async () => {
    const cases = [
      ['/app.js', 'gzip, deflate, br', 'br', brotliDecompressSync, script],
      ['/app.js', 'gzip', 'gzip', gunzipSync, script],
      ['/app.js', 'br;q=0, gzip', 'gzip', gunzipSync, script],
      ['/app.js', '', undefined, (b) => b, script],
      ['/icon.png', 'gzip, br', undefined, (b) => b, png],
    ];
    for (const [path, accept, coding, decode, content] of cases) {
      const answer = await request('GET', path, { 'Accept-Encoding': accept });
      assert.equal(answer.headers['content-encoding'], coding, `${path} with ${accept}`);
      assert.deepEqual(decode(answer.body), Buffer.from(content));
    }
  });

  test('each version of a file is compressed once, however often it is asked for', async () => {
    const compressions = () => log.split('\n').filter((line) => line === 'compressed /app.js').length;
    const before = compressions();
    assert.equal(before, 1);
    const old = await request('GET', '/app.js', { 'Accept-Encoding': 'gzip' });
    await writeFile(join(dir, 'site', 'app.js'), `${script}// changed\n`);
    const changed = await request('GET', '/app.js', { 'Accept-Encoding': 'gzip' });
    assert.notEqual(changed.headers.etag, old.headers.etag);
    assert.equal(gunzipSync(changed.body).toString(), `${script}// changed\n`);
    await request('GET', '/app.js', { 'Accept-Encoding': 'br' });
    assert.equal(compressions(), 2);
  });
});

describe('connections that send nothing', () => {
  // Each is open (the handshake done) or refused; bounded like every wait here.
  function open() {
    return new Promise((resolve) => {
      const socket = connect(port, '127.0.0.1');
      socket.setTimeout(20000, () => socket.destroy());
      socket.on('error', () => {});
      socket.once('connect', () => resolve(socket));
      socket.once('close', () => resolve(socket));
    });
  }

  test('2,000 idle connections under a limit of 1,024 open files turn no client away', async () => {
    const flood = [];
    try {
      for (let i = 0; i < 2000; i += 100) {
        flood.push(...await Promise.all(Array.from({ length: 100 }, open)));
      }
      const statuses = [];
      for (let i = 0; i < 42; i += 1) {
        statuses.push(await request('GET', '/').then((answer) => answer.status, (error) => error.code || error.message));
      }
      const tally = {};
      for (const status of statuses) {
        const key = Number.isNaN(status) ? 'closed unanswered' : status;
        tally[key] = (tally[key] || 0) + 1;
      }
      assert.deepEqual(tally, { 200: 42 });
    } finally {
      for (const socket of flood) socket.destroy();
    }
    assert.equal(server.exitCode, null);
  });

  test('a connection whose headers stop coming, or never come, gets a 408 and is closed', async () => {
    const cases = [
      ['nothing', ''],
      ['half the headers', 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n'],
      ['a request line without its end', 'GET /index.ht'],
    ];
    const answers = await Promise.all(cases.map(([, text]) => raw(text)));
    cases.forEach(([what], i) => assert.equal(answers[i].status, 408, what));
  });
});
