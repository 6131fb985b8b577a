// Serves the built site on the loopback address the way a careful static
// host does: node web/dev/serve.mjs SITE_DIR PORT
//
// - GET and HEAD only; anything else gets a 405, and requests node's parser
//   cannot read get a 400 without touching the handler.
// - A path that does not decode, holds a NUL or an empty segment is a 400; one
//   with a dot segment (after decoding, so %2e%2e and %2f count) is a 403;
//   a path longer than any file of the site can have is a 414; whatever is
//   not a regular file inside the site is a 404. No request can throw out of
//   the handler: a fault there is a 500 for that request alone.
// - Every file's representations (as is, gzip, brotli) and its ETag are made
//   once per version of the file (its size, mtime and inode) and kept, so a
//   rebuild is seen at once and a busy page costs no compression.
// - ETag and Last-Modified with 304s, Cache-Control: no-cache (the service
//   worker does the caching), nosniff and a Referrer-Policy on every answer.
// - Connections that send nothing cannot use up the open files: at most
//   maxOpen are kept, and a new one closes the longest idle one (none of
//   whose requests is being answered); headers must arrive within
//   headersTimeout, or the connection gets a 408 and is closed.
//
// Each request is logged on stdout as "METHOD PATH STATUS", and each
// compression as "compressed PATH"; the tests read both.
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { extname, join, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, gzipSync, constants as zlib } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};
// Already compressed: another pass only costs time.
const incompressible = new Set(['.png', '.woff2']);
const maxPath = 1024;
// Far below Debian's default limit of 1,024 open files, and far above what
// the few browsers of a developer or a test keep open (six each).
const maxOpen = 256;
const headersTimeout = 10_000;

const common = {
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
};

class HttpError extends Error {
  constructor(status) {
    super(String(status));
    this.status = status;
  }
}

// The request target as a list of decoded segments, or an HttpError.
function segmentsOf(target) {
  if (target.length > maxPath) throw new HttpError(414);
  if (!target.startsWith('/')) throw new HttpError(400);  // absolute-form and * are not for us
  const raw = target.replace(/[?#].*$/s, '');
  let path;
  try {
    path = decodeURIComponent(raw);
  } catch {
    throw new HttpError(400);
  }
  if (path.includes('\0')) throw new HttpError(400);
  const segments = path.slice(1).split('/');
  const last = segments.length - 1;
  if (segments.some((s, i) => s === '' && i !== last)) throw new HttpError(400);
  if (segments.some((s) => s === '.' || s === '..' || s.includes('\\'))) throw new HttpError(403);
  if (segments[last] === '') segments[last] = 'index.html';
  if (segments.some((s) => s.startsWith('.'))) throw new HttpError(404);  // no hidden files
  return segments;
}

export function createSiteServer(siteDir, { log = () => {} } = {}) {
  const sitePromise = realpath(siteDir);
  const entries = new Map();  // file -> { key, entry: a promise, shared by concurrent requests }

  async function entryFor(file) {
    let info;
    try {
      info = await stat(file);
    } catch {
      throw new HttpError(404);
    }
    if (!info.isFile()) throw new HttpError(404);
    const key = `${info.size}:${info.mtimeMs}:${info.ino}`;
    const known = entries.get(file);
    if (known && known.key === key) return known.entry;
    const entry = load(file, info);
    entries.set(file, { key, entry });
    entry.catch(() => entries.delete(file));
    return entry;
  }

  async function load(file, info) {
    const site = await sitePromise;
    const real = await realpath(file);
    if (!real.startsWith(site + sep)) throw new HttpError(404);  // a link out of the site
    const body = await readFile(real);
    const hash = createHash('sha256').update(body).digest('base64url').slice(0, 22);
    const entry = {
      type: types[extname(file)] || 'application/octet-stream',
      lastModified: info.mtime.toUTCString(),
      identity: { body, etag: `"${hash}"` },
      compressible: !incompressible.has(extname(file)),
    };
    if (entry.compressible && body.length > 256) {
      const br = brotliCompressSync(body, {
        params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length },
      });
      const gzip = gzipSync(body, { level: 9 });
      if (br.length < body.length) entry.br = { body: br, etag: `"${hash}-br"` };
      if (gzip.length < body.length) entry.gzip = { body: gzip, etag: `"${hash}-gz"` };
      log(`compressed ${file.slice(site.length)}`);
    }
    return entry;
  }

  // The codings the client accepts, honouring q=0.
  function accepted(header) {
    const codings = new Set();
    for (const part of String(header || '').split(',')) {
      const [name, ...params] = part.trim().toLowerCase().split(';');
      const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
      if (name && !(q && Number(q.slice(2)) === 0)) codings.add(name);
    }
    return codings;
  }

  function matches(ifNoneMatch, etag) {
    if (ifNoneMatch.trim() === '*') return true;
    return ifNoneMatch.split(',').some((tag) => tag.trim().replace(/^W\//, '') === etag);
  }

  async function handle(request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { ...common, Allow: 'GET, HEAD', 'Content-Length': 0 }).end();
      return;
    }
    const site = await sitePromise;
    const entry = await entryFor(join(site, ...segmentsOf(request.url)));
    const codings = accepted(request.headers['accept-encoding']);
    const chosen = (codings.has('br') && entry.br) || (codings.has('gzip') && entry.gzip) || entry.identity;
    const headers = {
      ...common,
      'Content-Type': entry.type,
      'Cache-Control': 'no-cache',
      ETag: chosen.etag,
      'Last-Modified': entry.lastModified,
    };
    if (entry.compressible) headers.Vary = 'Accept-Encoding';
    if (chosen !== entry.identity) headers['Content-Encoding'] = chosen === entry.br ? 'br' : 'gzip';
    const ifNoneMatch = request.headers['if-none-match'];
    const ifModifiedSince = Date.parse(request.headers['if-modified-since'] || '');
    const fresh = ifNoneMatch !== undefined
      ? matches(ifNoneMatch, chosen.etag)
      : !Number.isNaN(ifModifiedSince) && Date.parse(entry.lastModified) <= ifModifiedSince;
    if (fresh) {
      delete headers['Content-Type'];
      response.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = chosen.body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : chosen.body);
  }

  // The open connections none of whose requests is being answered, the
  // longest idle first (a Set keeps the order things were added in).
  const idle = new Set();
  let open = 0;
  const rest = (socket) => {
    idle.delete(socket);
    if (!socket.destroyed) idle.add(socket);
  };

  const server = createServer({
    headersTimeout,
    requestTimeout: 2 * headersTimeout,  // a GET has no body to wait for
    connectionsCheckingInterval: 1000,
  }, (request, response) => {
    idle.delete(request.socket);
    response.on('close', () => rest(request.socket));
    response.on('finish', () => log(`${request.method} ${request.url.slice(0, 200)} ${response.statusCode}`));
    handle(request, response).catch((error) => {
      const status = error instanceof HttpError ? error.status : 500;
      if (status === 500) console.error(error);
      if (response.headersSent) {
        response.destroy();
        return;
      }
      response.writeHead(status, { ...common, 'Content-Length': 0 }).end();
    });
  });
  server.on('connection', (socket) => {
    if (open >= maxOpen) {
      const oldest = idle.values().next().value;
      if (!oldest) {
        socket.destroy();  // every one of them busy: this one waits for nothing
        return;
      }
      idle.delete(oldest);
      oldest.destroy();
    }
    open += 1;
    idle.add(socket);
    socket.once('close', () => {
      open -= 1;
      idle.delete(socket);
    });
  });
  // Requests the parser rejects (unknown methods, broken request lines,
  // oversized headers) get their 400 here and never reach the handler;
  // headers that take too long, a 408.
  server.on('clientError', (error, socket) => {
    const [status, reason] = error.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? [408, 'Request Timeout'] : [400, 'Bad Request'];
    log(`- ${error.code || 'bad request'} ${status}`);
    if (socket.writable && !socket.destroyed) {
      socket.end(`HTTP/1.1 ${status} ${reason}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    } else {
      socket.destroy();
    }
  });
  return server;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const site = process.argv[2] || 'build-web/site';
  // Port 0 takes a free one; the line below says which.
  const port = Number(process.argv[3] || 8080);
  const server = createSiteServer(site, { log: (line) => console.log(line) });
  server.listen(port, '127.0.0.1', () => console.log(`Talvenor: http://127.0.0.1:${server.address().port}/`));
}
