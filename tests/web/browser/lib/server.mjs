// A static server for the web build on 127.0.0.1 (a free port), which can answer 404 for
// chosen files, so a test sees the page's answer to a failed download, and then serve
// them again, so the same page can show that its retry works.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

export async function serve(root) {
  const missing = new Set();
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const name = path === '/' ? 'index.html' : path.slice(1);
    const file = normalize(join(root, name));
    requests.push(name);
    let size = -1;
    if (!missing.has(name) && (file === root || file.startsWith(root + sep))) {
      try { size = statSync(file).isFile() ? statSync(file).size : -1; } catch { size = -1; }
    }
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                              'Content-Length': size, 'Cache-Control': 'no-store' });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    missing,     // names (as 'tumbleplum.wasm') answered 404 while they are in it
    requests,    // every name asked for, in order
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
