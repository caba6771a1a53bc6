// A real blast-batter-server for the Node.js tests: started on a port of its own, waited for
// until it listens (its "listening on" line), and stopped with the SIGTERM a service gets.
import { spawn } from 'node:child_process';

export async function startServer(binary, args, { stdout = 'ignore' } = {}) {
  const server = spawn(binary, ['--port', '0', ...args], { stdio: ['ignore', stdout, 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('server did not start: ' + out)), 20000);
    server.stderr.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/listening on 127\.0\.0\.1:(\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    server.on('exit', (code) => reject(new Error(`server exited with ${code}: ${out}`)));
  });
  const stop = () =>
    new Promise((resolve) => {
      if (server.exitCode !== null || server.signalCode !== null) return resolve();
      server.once('exit', resolve);
      server.kill('SIGTERM');
    });
  return { server, port, url: `http://127.0.0.1:${port}`, stop };
}
