// The page at 1024 × 768 against the desktop window's client area, panel by
// panel, under Xvfb: at most 3 % of the pixels may differ (pixelmatch,
// threshold 0.1). The pictures and their differences are kept in
// TALVENOR_SCREENSHOTS. Needs the program built: TALVENOR_APP names it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, constants } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { onXvfb } from './lib/engines.mjs';

const app = process.env.TALVENOR_APP;
const usable = app && await access(app, constants.X_OK).then(() => true, () => false);

test('each panel of the page differs from the window in at most 3 % of its pixels',
  { skip: usable ? false : `no program to compare with (TALVENOR_APP=${app || ''})` }, async () => {
    const tool = fileURLToPath(new URL('../bench/window_compare.mjs', import.meta.url));
    const { stdout } = await promisify(execFile)('bash',
      [onXvfb, '1400x1000', process.execPath, tool, app],
      { timeout: 300000 });
    const shares = JSON.parse(stdout.trim().split('\n').pop());
    assert.deepEqual(Object.keys(shares), ['Erntetermin', 'Frischmasse', 'Trockenmasse', 'Kornertrag']);
    for (const [panel, share] of Object.entries(shares)) assert.ok(share <= 3, `${panel}: ${share.toFixed(2)} % differ`);
  });
