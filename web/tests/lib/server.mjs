// The local server for the browser tests, as its own process, with the log
// of every request it answered: [{ method, path, status }]. It listens on a
// free port the system picks, so test files may run side by side.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchChromium } from './chromium.mjs';

export const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../../build-web/site', import.meta.url));
export async function startServer(dir = site) {
  const child = spawn(process.execPath, [fileURLToPath(new URL('../../dev/serve.mjs', import.meta.url)), dir, '0']);
  const log = [];
  let text = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    text += chunk;
    const lines = text.split('\n');
    text = lines.pop();
    for (const line of lines) {
      const match = /^([A-Z]+) (\S+) (\d{3})$/.exec(line);
      if (match) log.push({ method: match[1], path: match[2], status: Number(match[3]) });
      else log.push({ note: line });
    }
  });
  child.stderr.pipe(process.stderr);
  let started;
  while (!(started = log.find((entry) => entry.note?.includes('http://')))) await once(child.stdout, 'data');
  return {
    origin: /http:\/\/[^/]+/.exec(started.note)[0],
    // The requests answered so far, without the server's notes.
    requests: () => log.filter((entry) => entry.method),
    clear: () => { log.length = 0; },
    stop: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill();
      await once(child, 'exit');
    },
  };
}

// The server and one Debian chromium for the calling test file, there from
// its first test to its last: env.server, env.browser.
export function serverAndChromium() {
  const env = { server: null, browser: null };
  before(async () => {
    env.server = await startServer(site);
    env.browser = await launchChromium();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.stop();
  });
  return env;
}
