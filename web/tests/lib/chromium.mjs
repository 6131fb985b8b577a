// Debian's chromium as every test and benchmark starts it: the package's
// program (playwright-core downloads no browser), without its sandbox, which
// needs kernel features a build machine's container may not give. A caller
// adds its own flags (args) and any other launch option (env, headless);
// screens, touch and locale belong to the contexts it opens.
import { chromium } from 'playwright-core';

export const chromiumPath = '/usr/bin/chromium';
const flags = (args) => ['--no-sandbox', ...args];

export function launchChromium({ args = [], ...options } = {}) {
  return chromium.launch({ ...options, executablePath: chromiumPath, args: flags(args) });
}

// The same on a profile folder of its own, which outlives the browser: a
// BrowserContext, as playwright gives it for a persistent profile.
export function launchChromiumProfile(folder, { args = [], ...options } = {}) {
  return chromium.launchPersistentContext(folder, { ...options, executablePath: chromiumPath, args: flags(args) });
}
