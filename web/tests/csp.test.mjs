// The page's Content-Security-Policy: what index.html declares, that the
// glue needs no eval, and that the page runs under it in chromium without a
// single violation (every other browser test runs under it too, as it is
// part of index.html).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { launchChromium } from './lib/chromium.mjs';
import { site, startServer } from './lib/server.mjs';

const expected = {
  'default-src': ["'self'"],
  'script-src': ["'self'", "'wasm-unsafe-eval'"],
  'object-src': ["'none'"],
  'base-uri': ["'none'"],
};

describe('Content-Security-Policy', () => {
  test('index.html declares exactly the policy, before anything it governs', async () => {
    const html = await readFile(join(site, 'index.html'), 'utf8');
    const metas = [...html.matchAll(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/g)];
    assert.equal(metas.length, 1);
    const policy = Object.fromEntries(metas[0][1].split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
    // The page's one stylesheet is inline, and so is the one script that
    // starts the core's download; each is admitted by its hash alone.
    const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
    const styles = [...html.matchAll(/<style>([^]*?)<\/style>/g)];
    assert.equal(styles.length, 1);
    const scripts = [...html.matchAll(/<script( [^>]*)?>([^]*?)<\/script>/g)].filter(([, attributes]) => !/\ssrc=/.test(attributes || ''));
    assert.deepEqual(scripts.map(([, attributes]) => attributes), [' id="Start"'], 'one inline script');
    assert.deepEqual(policy, {
      ...expected,
      'script-src': [...expected['script-src'], hash(scripts[0][2])],
      'style-src': ["'self'", hash(styles[0][1])],
    });
    assert.doesNotMatch(metas[0][1], /'unsafe-eval'|'unsafe-inline'|'unsafe-hashes'/);
    assert.ok(metas[0].index < html.search(/<(link|script|style)\b/), 'the policy comes first');
    assert.doesNotMatch(html, /<script>|\sstyle="|\son[a-z]+="/, 'no other inline script, no style attribute or handler');
  });

  test('the Emscripten glue uses neither eval nor new Function', async () => {
    const glue = await readFile(join(site, 'talvenor_web.js'), 'utf8');
    assert.doesNotMatch(glue, /new Function\b|\beval\(/);
  });

  describe('in chromium', () => {
    let server;
    let browser;
    before(async () => {
      server = await startServer();
      browser = await launchChromium();
    });
    after(async () => {
      await browser?.close();
      await server?.stop();
    });

    test('the page loads, calculates and registers its worker without a violation; inline scripts and eval are refused', async () => {
      const context = await browser.newContext({ locale: 'de-DE' });
      const page = await context.newPage();
      const console = [];
      page.on('console', (message) => console.push(message.text()));
      await page.addInitScript(() => {
        window.violations = [];
        document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
      });
      await page.goto(`${server.origin}/`);
      await page.waitForSelector('#F_Main:not([aria-busy])');
      await page.fill('#E1_frisch', '1000');
      await page.fill('#E1_trocken', '460');
      await page.click('#BB1_Berechnen');
      assert.equal(await page.textContent('#P1_Ergebnis3'), '32,5');
      await page.evaluate(() => navigator.serviceWorker.ready);
      assert.deepEqual(await page.evaluate(() => window.violations), []);
      assert.deepEqual(console.filter((text) => /Content.Security.Policy/i.test(text)), []);
      // The policy is enforced: an inline script, a string for setTimeout
      // (an eval) and a stylesheet other than the page's own are refused,
      // each with a violation. A browser names the directive it applied:
      // script-src itself, or its -elem part that CSP level 3 added, which
      // falls back to it; either is the page's policy at work.
      await page.evaluate(() => {
        const script = document.createElement('script');
        script.textContent = 'window.inlineRan = true;';
        document.head.append(script);
        setTimeout('window.evalRan = true;', 0);
        const style = document.createElement('style');
        style.textContent = 'body { display: none; }';
        document.head.append(style);
      });
      await page.waitForFunction(() => window.violations.length === 3);
      const refused = (await page.evaluate(() => window.violations)).map((v) => v.replace(/^(script|style)-src-elem /, '$1-src ')).sort();
      assert.deepEqual(refused, ['script-src eval', 'script-src inline', 'style-src inline']);
      assert.deepEqual(await page.evaluate(() => [window.inlineRan, window.evalRan]), [undefined, undefined]);
      assert.equal(await page.isVisible('#E1_frisch'), true);
      await context.close();
    });
  });
});
