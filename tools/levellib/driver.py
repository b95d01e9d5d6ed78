"""The headless program, driven from Python: start it, send commands, read `state`.

    from levellib.driver import Driver, find_program
    with Driver(data_dir, lang='en') as game:      # program found by find_program()
        game.send('level 7 seed 3', 'idle')
        state = game.state()                       # one `state` JSON line, as a dict
        game.errors                                # every line the program wrote to stderr

Every read waits at most `timeout` seconds; a program that hangs, dies or answers
garbage raises DriverError (with the last lines of its stderr), never blocks.
Only the standard library is used.
"""
import json
import os
import queue
import subprocess
import threading

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Where the builds of scripts/play and scripts/test leave the program, fastest first.
BUILD_FOLDERS = ('build/release', 'build/werror', 'build/sanitize')


class DriverError(RuntimeError):
    """The program did not answer as the driver expects: it ended, hung or printed garbage."""


def find_program(path=None):
    """The tumbleplum program: `path` if given, else $TUMBLEPLUM_BIN, else the first build found."""
    if path:
        candidates = [path]
    elif os.environ.get('TUMBLEPLUM_BIN'):
        candidates = [os.environ['TUMBLEPLUM_BIN']]
    else:
        candidates = [os.path.join(REPO, folder, 'tumbleplum') for folder in BUILD_FOLDERS]
    for candidate in candidates:
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return os.path.abspath(candidate)
    raise DriverError('no tumbleplum program at %s (build one, or name it)' % ' or '.join(candidates))


class Driver:
    """One running headless program with its own data folder."""

    def __init__(self, data_dir, lang='en', program=None, timeout=30.0, extra_args=()):
        self.timeout = timeout
        self.errors = []
        self._lines = queue.Queue()
        command = [find_program(program), '--headless', '--data-dir', data_dir, '--lang', lang, *extra_args]
        self._process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, text=True, bufsize=1)
        self._readers = [threading.Thread(target=self._read_stdout, daemon=True),
                         threading.Thread(target=self._read_stderr, daemon=True)]
        for reader in self._readers:
            reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_stdout(self):
        for line in self._process.stdout:
            self._lines.put(line)
        self._lines.put(None)

    def _read_stderr(self):
        for line in self._process.stderr:
            self.errors.append(line.rstrip('\n'))

    def _fail(self, message):
        tail = '\n'.join(self.errors[-5:])
        raise DriverError(message + (('\n' + tail) if tail else ''))

    def send(self, *lines):
        """Sends one or more command lines (without their newlines)."""
        try:
            self._process.stdin.write(''.join(line + '\n' for line in lines))
            self._process.stdin.flush()
        except (BrokenPipeError, ValueError):
            self._fail('the program ended (exit %s)' % self._process.poll())

    def state(self, timeout=None):
        """Sends `state` and returns its JSON line as a dict."""
        self.send('state')
        try:
            line = self._lines.get(timeout=self.timeout if timeout is None else timeout)
        except queue.Empty:
            self._fail('no state within %g s' % (self.timeout if timeout is None else timeout))
        if line is None:
            self._fail('the program ended (exit %s)' % self._process.wait())
        try:
            return json.loads(line)
        except ValueError:
            self._fail('not a state line: %r' % line[:200])

    def close(self):
        """Sends `quit` and waits for the program; returns its exit code (killed: negative)."""
        try:
            self.send('quit')
        except DriverError:
            pass
        try:
            self._process.stdin.close()
        except (BrokenPipeError, ValueError):
            pass
        try:
            code = self._process.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            self._process.kill()
            code = self._process.wait()
        for reader in self._readers:
            reader.join(timeout=1)
        return code
