// Reads an archive chosen to import away from the page's thread: the
// core's reading of a large archive takes seconds, in which the page would
// neither draw nor answer. A WebShell of its own reads and checks the whole
// file, then hands it back a batch at a time as the page asks, each record
// in the archive's own text, for the page's core to merge; the stations'
// weather first, all in one. The page ends
// this worker once done, which gives back the memory the reading took.
import createTalvenor from './talvenor_web.js';

const reader = createTalvenor().then((core) => new core.WebShell());
reader.catch(() => {});  // said to the page when it asks
// No more of the file is read than the core takes and one byte, so a file
// grown since it was chosen is refused, not read whole. What fails here is
// said in the core's words; a core that never started is said to the page
// as such, and the page reads the file itself.
self.onmessage = async ({ data }) => {
  let shell;
  try {
    shell = await reader;
  } catch {
    self.postMessage({ unstarted: true });
    return;
  }
  try {
    if (data.file) self.postMessage(shell.readArchiveFile(new Uint8Array(await data.file.slice(0, shell.constructor.archiveReadLimit()).arrayBuffer())));
    else self.postMessage(data.weather ? shell.archiveWeather() : shell.archiveBatch(data.next));
  } catch {
    // A core that aborted may throw again here: the page is answered all
    // the same, or it would wait for ever.
    let answer;
    try {
      shell.dropArchiveFile();
      answer = { error: shell.fieldText('ArchiveNotRead') };
    } catch {
      answer = { unstarted: true };
    }
    self.postMessage(answer);
  }
};
