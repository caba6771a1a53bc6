// The browser for the Node.js tests: playwright-core (the set-up installs it) driving Debian's
// Chromium. Either missing ends the test at once, saying how to get it.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';

export function findBrowser() {
  const require = createRequire(import.meta.url);
  let playwright;
  try {
    playwright = require('playwright-core');
  } catch {
    console.error('playwright-core is not installed: run scripts/setup.sh (scripts/setup.d/50-playwright.sh)');
    process.exit(1);
  }
  let chromiumPath;
  try {
    chromiumPath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  } catch {
    console.error('chromium is not on PATH: install the Debian chromium package (scripts/packages.txt)');
    process.exit(1);
  }
  return { playwright, chromiumPath };
}
