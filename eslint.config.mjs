// The project's JavaScript: the page's scripts (the DOM port's and the program's, joined into the
// page by emscripten) and the Node scripts that drive the page in tests and benchmarks.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    rules: {
      eqeqeq: 'error',
      'prefer-const': 'error',
      'no-shadow': 'error',
      // Names as in the C++: camelBack; properties are left alone (the page's JSON and the
      // emscripten module's C names).
      camelcase: ['error', {properties: 'never'}],
    },
  },
  {
    files: ['framework/dom/page/**/*.js', 'app/web/*.js', 'page/script/**/*.js'],
    languageOptions: {
      // Plain scripts run in one scope with emscripten's output: each names the others'
      // objects it uses (/* global */) and its own (/* exported */).
      sourceType: 'script',
      ecmaVersion: 2019,
      globals: {
        ...globals.browser,
        // emscripten's runtime, beside the scripts in the built page
        Module: 'writable',
        HEAPU8: 'readonly',
        addRunDependency: 'readonly',
        removeRunDependency: 'readonly',
      },
    },
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: 'ObjectPattern, ArrayPattern',
          message:
            "No destructuring in the page's scripts: emscripten 3.1.6's minifier mangles it.",
        },
      ],
      // Handlers of the same shape take arguments they do not all use.
      'no-unused-vars': ['error', {args: 'none'}],
    },
  },
  {
    // The installable site's scripts: the worker's registration, put into the page's head, and
    // the service worker. Not joined with emscripten's output.
    files: ['page/site/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: {...globals.browser},
    },
  },
  {
    files: ['page/site/service_worker.js'],
    languageOptions: {globals: {...globals.serviceworker}},
  },
  {
    files: ['**/*.mjs'],
    languageOptions: {
      sourceType: 'module',
      // Node, and the browser's for what runs in the page (page.evaluate and the like).
      globals: {...globals.node, ...globals.browser},
    },
  },
];
