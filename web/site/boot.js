// The page's first script (deferred like the others, so it runs before
// them): starts the two big downloads, the core and the window's layout,
// while the glue and app.js are still on their way; app.js takes them over. <link rel="preload" as="fetch"> would start them a little
// sooner, but WebKit never hands a preloaded response to fetch() and so
// downloaded each of them twice.
'use strict';
window.talvenorLoading = {
  wasm: fetch('talvenor_web.wasm'),
  layout: fetch('layout.json'),
};
