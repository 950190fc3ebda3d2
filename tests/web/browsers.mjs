// The browsers the page is tested in, each launched its own way: chromium (the default, over
// the DevTools protocol) or firefox (over WebDriver BiDi), named by PALVENOR_BROWSER; and the
// page opened in one of them, once the window has calculated.
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

export const PAGE_PATH = process.env.PALVENOR_PAGE;
export const BROWSER = process.env.PALVENOR_BROWSER || 'chromium';

export const LAUNCHERS = {
  // turkish: --lang alone leaves a headless browser's navigator.language as it was:
  // --accept-lang sets it.
  chromium: ({turkish = false} = {}) =>
    puppeteer.launch({
      executablePath: process.env.PALVENOR_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--allow-file-access-from-files',
        ...(turkish ? ['--lang=tr-TR', '--accept-lang=tr-TR,tr'] : ['--accept-lang=en-US,en']),
      ],
    }),
  // turkish: navigator.languages from the accepted languages.
  firefox: ({turkish = false} = {}) =>
    puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: process.env.PALVENOR_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      extraPrefsFirefox: {'intl.accept_languages': turkish ? 'tr-TR, tr' : 'en-US, en'},
    }),
};

export const launch = options => LAUNCHERS[BROWSER](options);

// A new page at the built page's address with hash, returned once the window has written its
// results; script errors are collected into errors.
export async function openPage(within, hash, errors) {
  const page = await within.newPage();
  await page.setViewport({width: 1000, height: 800});
  page.on('pageerror', e => errors.push(String(e)));
  page.on('console', m => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(pathToFileURL(PAGE_PATH).href + hash);
  await page.waitForFunction(
    () => {
      const f = document.querySelector('[data-id="3003"]');
      return f && f.value !== '';
    },
    {timeout: 30000}
  );
  return page;
}
