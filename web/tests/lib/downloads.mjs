// What the page hands to the browser's download, caught in the page: the
// other engines' drivers have no download events. Both run in the page
// (engines.mjs's run(fn) sends their source), so they use nothing outside.

// Also takes away the share sheet, so that "Datenexport" downloads.
export function catchDownloads() {
  window.downloads = [];
  Object.defineProperty(navigator, 'canShare', { value: undefined, configurable: true });
  const create = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    window.downloads.push({ blob });
    return create.call(URL, blob);
  };
  HTMLAnchorElement.prototype.click = function click() {
    window.downloads[window.downloads.length - 1].name = this.download;
  };
}

export async function lastDownload() {
  const { name, blob } = window.downloads[window.downloads.length - 1];
  return { name, bytes: [...new Uint8Array(await blob.arrayBuffer())] };
}
