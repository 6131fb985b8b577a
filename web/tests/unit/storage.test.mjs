// The reading of the browser's storage errors (web/site/storage.js): which
// reason of the core's table each error the engines give is, and which of
// two reasons stands while writes keep failing. As DOMExceptions have them:
// a name and a message. The browsers' own, with a real full disk, and the
// core's words for each reason are web/tests/persist.test.mjs's.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { reasonText, stillFailing, storageFailure } from '../../site/storage.js';

const failure = (name, message) => Object.assign(new Error(message), { name });

describe('a storage error', () => {
  test('is the disk where the error names it, both where it cannot tell them apart, else its name', () => {
    const cases = [
      [failure('UnknownError', 'Connection is closing because of: IO error: …/000003.log: FILE_ERROR_NO_SPACE (ChromeMethodBFE: 3::WritableFileAppend::8)'), { key: 'StorageDiskFull', vague: false }],
      [failure('QuotaExceededError', 'Encountered full disk while opening backing store for indexedDB.open.'), { key: 'StorageDiskFull', vague: false }],
      [failure('UnknownError', 'write failed: ENOSPC: no space left on device'), { key: 'StorageDiskFull', vague: false }],
      [failure('QuotaExceededError', 'The current transaction exceeded its quota limitations.'), { key: 'StorageQuotaOrDisk', vague: false }],
      [failure('QuotaExceededError', ''), { key: 'StorageQuotaOrDisk', vague: false }],
      [failure('SecurityError', 'The operation is insecure.'), { key: 'StorageNone', vague: false }],
      [failure('InvalidStateError', 'A mutation operation was attempted on a database that did not allow mutations.'), { key: 'StorageNone', vague: false }],
      [failure('UnknownError', 'Internal error.'), { key: 'StorageOther', name: 'UnknownError', vague: true }],
      // What a throwing browser may hand over instead of an error.
      ['kaputt', { key: 'StorageOther', name: 'kaputt', vague: true }],
      [null, { key: 'StorageOther', name: 'null', vague: true }],
    ];
    for (const [error, reason] of cases) assert.deepEqual(storageFailure(error), reason, String(error && error.message));
  });

  test('that follows another, no write between them, keeps the earlier reason where it says less', () => {
    const unknown = storageFailure(failure('UnknownError', ''));
    const quota = storageFailure(failure('QuotaExceededError', ''));
    const disk = storageFailure(failure('UnknownError', 'FILE_ERROR_NO_SPACE'));
    const none = storageFailure(failure('SecurityError', ''));
    const cases = [
      [null, unknown, unknown],
      [disk, unknown, disk],
      [quota, unknown, quota],
      [disk, quota, disk],
      [quota, disk, disk],
      [none, quota, quota],
      [unknown, storageFailure(failure('AbortError', '')), unknown],
    ];
    for (const [earlier, later, stands] of cases) {
      assert.deepEqual(stillFailing(earlier, later), stands, `${earlier && earlier.key} then ${later.key}`);
    }
  });

  test('is worded by the core\'s table, the error\'s name as it is in its slot', () => {
    const table = { StorageDiskFull: 'voll', StorageOther: 'meldet „{}“' };
    const text = (key) => table[key];
    assert.equal(reasonText({ key: 'StorageDiskFull', vague: false }, text), 'voll');
    // A name is the browser's or another program's: no pattern of
    // String.replace in it is read as one.
    for (const name of ['UnknownError', "$& $' $1 $$", '{}']) {
      assert.equal(reasonText({ key: 'StorageOther', name, vague: true }, text), `meldet „${name}“`);
    }
  });
});
