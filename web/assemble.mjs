#!/usr/bin/env node
// Puts the page together as one file that opens from disk with no server and no network: the
// template with xterm.js, its fit addon and their style sheet, the page's own style, help and
// scripts, and the program's module (its wasm inlined by the build) each written into the page
// itself.
//
//   node web/assemble.mjs --module build/wasm/web/tavrimel_module.js --out build/wasm/tavrimel.html
//        [--help web/help.html]
import {readFileSync, writeFileSync, mkdirSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {parseArgs} from 'node:util';

import {minify} from 'terser';

import {pageScripts as pageScriptFiles} from './page_scripts.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const modules = join(here, 'node_modules');

const {values: options} = parseArgs({
  options: {
    module: {type: 'string'},
    out: {type: 'string'},
    help: {type: 'string', default: join(here, 'help.html')},
  },
});
if (!options.module || !options.out) {
  console.error('usage: assemble.mjs --module MODULE.js --out PAGE.html [--help HELP.html]');
  process.exit(2);
}

const read = (path) => readFileSync(path, 'utf8');

// Where a package's licence asks to travel with its code, a comment carries it into the page.
const licensed = (name, code) => {
  const manifest = JSON.parse(read(join(modules, name, 'package.json')));
  const licence = read(join(modules, name, 'LICENSE'))
    .trim()
    .replaceAll('*/', '* /');
  return `/*! ${name} ${manifest.version}, ${manifest.license}\n${licence}\n*/\n${code}`;
};

// Text inside a <script> or <style> element ends at the first "</script" or "</style", and
// "<!--" changes how the rest is read; an escaped slash or bang means the same in JavaScript
// strings and regular expressions and in CSS.
const escapedScript = (code) => code.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
const asScript = (code) => `<script>\n${escapedScript(code)}\n</script>`;
const asModuleScript = (code) => `<script type="module">\n${escapedScript(code)}\n</script>`;
const asStyle = (css) => `<style>\n${css.replace(/<\/(style)/gi, '<\\/$1')}\n</style>`;

// The program's module is an ES module whose default export is its factory. Inline, nothing can
// import it: the export becomes the global the page's script calls.
const withFactoryGlobal = (code) => {
  const exports = code.match(/^export default /gm) ?? [];
  if (exports.length !== 1) {
    throw new Error(`${options.module}: ${exports.length} default exports, not one`);
  }
  return code.replace(/^export default /m, () => 'window.tavrimelFactory = ');
};

const styles = [
  asStyle(read(join(modules, '@xterm/xterm/css/xterm.css'))),
  asStyle(read(join(here, 'page.css'))),
].join('\n');
// The page's own scripts travel minified (terser): their comments and long names are for the
// reader of web/, and every byte of the page is downloaded. Each is an ES module of its own, so
// its top-level names may be shortened too; what the scripts share goes through window.
const minified = async (file) => {
  const {code} = await minify(read(join(here, file)), {module: true, format: {comments: false}});
  return code;
};
const pageScripts = await Promise.all(pageScriptFiles.map(minified));
const scripts = [
  asScript(licensed('@xterm/xterm', read(join(modules, '@xterm/xterm/lib/xterm.js')))),
  asScript(licensed('@xterm/addon-fit', read(join(modules, '@xterm/addon-fit/lib/addon-fit.js')))),
  asModuleScript(withFactoryGlobal(read(options.module))),
  ...pageScripts.map(asModuleScript),
].join('\n');

// The help is a fragment of plain HTML written apart from the page (web/help.html): it brings no
// script, style or event handler of its own (the page's policy lets inline scripts run), and no
// heading above the page's second level.
const help = read(options.help);
const forbidden = [
  [/<\s*(script|style|iframe|object|embed|link|meta|base|form|html|head|body)\b/iu, 'an element'],
  [/\son[a-z]+\s*=/iu, 'an event handler'],
  [/\bstyle\s*=/iu, 'a style attribute'],
  [/javascript:/iu, 'a javascript: address'],
  [/<\s*h1\b/iu, 'a first-level heading'],
  [/<!--\s*tavrimel:/iu, 'a marker of the page'],
];
for (const [pattern, what] of forbidden) {
  const found = help.match(pattern);
  if (found) {
    console.error(`${options.help}: ${what} the page does not take (${found[0]})`);
    process.exit(1);
  }
}

const template = read(join(here, 'page.html'));
const place = (page, marker, content) => {
  const tag = `<!-- tavrimel:${marker} -->`;
  if (page.split(tag).length !== 2) {
    throw new Error(`page.html must hold ${tag} once`);
  }
  // A function, so that "$" in the content is not read as a replacement pattern.
  return page.replace(tag, () => content);
};
const page = place(
  place(place(template, 'styles', styles), 'help', help.trim()),
  'scripts',
  scripts
);

mkdirSync(dirname(options.out), {recursive: true});
writeFileSync(options.out, page);
