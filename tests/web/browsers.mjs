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
  // turkish: navigator.languages from the accepted languages; Intl's formats from the system's
  // locale, which Firefox takes only when told to.
  firefox: ({turkish = false} = {}) =>
    puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: process.env.PALVENOR_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      ...(turkish
        ? {
            extraPrefsFirefox: {
              'intl.accept_languages': 'tr-TR, tr',
              'intl.regional_prefs.use_os_locales': true,
            },
            env: {...process.env, LANG: 'tr_TR.UTF-8', LC_ALL: 'tr_TR.UTF-8'},
          }
        : {extraPrefsFirefox: {'intl.accept_languages': 'en-US, en'}}),
    }),
};

export const launch = options => LAUNCHERS[BROWSER](options);

// Turkish formats for Intl in a page of a browser launched Turkish: Chromium needs a locale
// override for each page (--lang alone does not give them); Firefox has them from its launch.
export async function prepareTurkish(page) {
  if (BROWSER === 'chromium') {
    await (await page.createCDPSession()).send('Emulation.setLocaleOverride', {locale: 'tr-TR'});
  }
}

// A new page at the built page's address with hash, returned once the window has written its
// results; script errors are collected into errors. prepare runs before the page loads.
export async function openPage(
  within,
  hash,
  errors,
  {viewport = {width: 1000, height: 800}, prepare = async () => {}} = {}
) {
  const page = await within.newPage();
  await prepare(page);
  await page.setViewport(viewport);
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
