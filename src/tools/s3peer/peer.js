#!/usr/bin/env node
// The local S3 peer: s3rver (npm) on a free loopback port, with the checks it leaves out put in
// front of it. Every request must be signed with Signature V4 by the peer's one key pair and
// carry its session token; the signature is recomputed with the aws4 package, the body's SHA-256
// and Content-MD5 are checked before anything is stored. Faults for tests are read from
// <dir>/faults.json at each request.
//
//   node peer.js --modules DIR --dir DATA --info-file FILE [--bucket NAME] [--region R]
//                [--parent-pid PID]
//
// When ready it writes FILE (mode 0600, written aside and renamed):
//   {"endpoint", "region", "bucket", "accessKeyId", "secretAccessKey", "sessionToken"}
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { PassThrough } = require('stream');

function parseArgs(argv) {
  const out = { bucket: 'lark-storage', region: 'ap-northeast-1' };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '').replace(/-([a-z])/g, (_, c) => c.toUpperCase());
    if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
    out[key] = argv[i + 1];
  }
  for (const need of ['modules', 'dir', 'infoFile']) {
    if (!out[need]) throw new Error(`--${need.replace(/[A-Z]/g, c => '-' + c.toLowerCase())} is needed`);
  }
  return out;
}

let args;
try {
  args = parseArgs(process.argv.slice(2));
} catch (e) {
  console.error(`s3peer: ${e.message}`);
  process.exit(2);
}

const need = name => require(path.resolve(args.modules, name));
let S3rver, S3Error, AWSAccount, aws4;
try {
  S3rver = need('s3rver');
  S3Error = need('s3rver/lib/models/error');
  AWSAccount = need('s3rver/lib/models/account');
  aws4 = need('aws4');
} catch (e) {
  console.error(`s3peer: the node modules are missing under ${args.modules} (run scripts/setup): ${e.message}`);
  process.exit(3);
}

const random = n => crypto.randomBytes(n).toString('base64').replace(/[^A-Za-z0-9]/g, '').slice(0, n);
const creds = {
  accessKeyId: 'LARK' + random(16).toUpperCase(),
  secretAccessKey: random(40),
  sessionToken: random(48),
};
// Only the peer's own pair opens it: s3rver's well-known default pair is revoked.
AWSAccount.DUMMY_ACCOUNT.revokeAccessKey('S3RVER');
AWSAccount.DUMMY_ACCOUNT.createKeyPair(creds.accessKeyId, creds.secretAccessKey);

function sameText(a, b) {
  const x = Buffer.from(String(a));
  const y = Buffer.from(String(b));
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', c => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// The signature check s3rver does not make.
async function verify(ctx) {
  const auth = ctx.get('authorization');
  if (!auth) throw new S3Error('AccessDenied', 'Anonymous access is not allowed');
  const m = /^AWS4-HMAC-SHA256 Credential=([^,\s]+),\s*SignedHeaders=([^,\s]+),\s*Signature=([0-9a-f]{64})$/.exec(auth);
  if (!m) throw new S3Error('AuthorizationHeaderMalformed', 'The authorization header is malformed');
  const [accessKey, date, region, service, term] = m[1].split('/');
  const signed = m[2].split(';');
  if (!sameText(accessKey, creds.accessKeyId)) {
    throw new S3Error('InvalidAccessKeyId', 'The access key does not exist');
  }
  for (const h of ['host', 'x-amz-date', 'x-amz-content-sha256', 'x-amz-security-token']) {
    if (!signed.includes(h)) throw new S3Error('AccessDenied', `The header ${h} must be signed`);
  }
  if (!sameText(ctx.get('x-amz-security-token'), creds.sessionToken)) {
    throw new S3Error('InvalidToken', 'The provided token is malformed or otherwise invalid');
  }
  const amzDate = ctx.get('x-amz-date');
  const when = Date.parse(amzDate.replace(/^(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z$/, '$1-$2-$3T$4:$5:$6Z'));
  if (isNaN(when) || amzDate.slice(0, 8) !== date || service !== 's3' || term !== 'aws4_request' ||
      region !== args.region) {
    throw new S3Error('AuthorizationHeaderMalformed', 'The credential scope does not match the request');
  }
  if (Math.abs(Date.now() - when) > 15 * 60 * 1000) {
    throw new S3Error('RequestTimeTooSkewed', 'The difference between the request time and the current time is too large');
  }
  const headers = {};
  for (const h of signed) {
    if (ctx.req.headers[h] === undefined) throw new S3Error('AccessDenied', `The signed header ${h} is missing`);
    headers[h] = ctx.req.headers[h];
  }
  const signer = new aws4.RequestSigner(
    { method: ctx.method, path: ctx.originalUrl, headers, service: 's3', region },
    { accessKeyId: creds.accessKeyId, secretAccessKey: creds.secretAccessKey },
  );
  // Takes the request's own x-amz-date; signature() alone would start from the clock here.
  signer.prepareRequest();
  if (!sameText(signer.signature(), m[3])) {
    // As the real service does, the answer shows what was signed here.
    throw new S3Error('SignatureDoesNotMatch',
      'The request signature we calculated does not match the signature you provided',
      { CanonicalRequest: signer.canonicalString(), StringToSign: signer.stringToSign() });
  }

  if (ctx.method !== 'PUT' && ctx.method !== 'POST') return;
  const body = await readBody(ctx.req);
  const claimed = ctx.get('x-amz-content-sha256');
  if (claimed !== 'UNSIGNED-PAYLOAD' &&
      !sameText(crypto.createHash('sha256').update(body).digest('hex'), claimed.toLowerCase())) {
    const err = new S3Error('XAmzContentSHA256Mismatch', 'The provided x-amz-content-sha256 header does not match what was computed');
    err.status = 400;
    throw err;
  }
  const md5 = ctx.get('content-md5');
  if (md5 && !sameText(crypto.createHash('md5').update(body).digest('base64'), md5)) {
    throw new S3Error('BadDigest', 'The Content-MD5 you specified did not match what we received');
  }
  // s3rver reads the body from ctx.req: hand it the bytes already read.
  const replay = new PassThrough();
  replay.headers = ctx.req.headers;
  replay.end(body);
  ctx.req = replay;
}

// Test faults: [{"method": "GET", "key": "suffix", "kind": "status"|"truncate"|"reset",
//                "code": 500, "times": 1}]; "times" counts down and is written back.
function takeFault(ctx) {
  const file = path.join(args.dir, 'faults.json');
  let list;
  try {
    list = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch {
    return null;
  }
  if (!Array.isArray(list)) return null;
  const i = list.findIndex(f => (!f.method || f.method === ctx.method) &&
                                (!f.key || ctx.path.endsWith(f.key)) && f.times !== 0);
  if (i < 0) return null;
  const fault = list[i];
  if (typeof fault.times === 'number') {
    list[i] = { ...fault, times: fault.times - 1 };
    fs.writeFileSync(file, JSON.stringify(list));
  }
  return fault;
}

async function faults(ctx, next) {
  const fault = takeFault(ctx);
  if (!fault) return next();
  if (fault.kind === 'reset') {
    ctx.req.socket.destroy();
    ctx.respond = false;
    return;
  }
  if (fault.kind === 'status') {
    throw new S3Error('InternalError', 'We encountered an internal error. Please try again.');
  }
  await next();
  if (fault.kind === 'truncate' && ctx.body) {
    // The announced length stays; half the bytes go out and the connection ends.
    let all;
    if (Buffer.isBuffer(ctx.body) || typeof ctx.body === 'string') {
      all = Buffer.from(ctx.body);
    } else {
      const chunks = [];
      for await (const c of ctx.body) chunks.push(c);
      all = Buffer.concat(chunks);
    }
    ctx.respond = false;
    const res = ctx.res;
    res.statusCode = ctx.status;
    for (const [k, v] of Object.entries(ctx.response.headers)) res.setHeader(k, v);
    res.setHeader('content-length', all.length);
    res.write(all.subarray(0, Math.floor(all.length / 2)), () => res.socket.destroy());
  }
}

async function main() {
  fs.mkdirSync(args.dir, { recursive: true });
  const server = new S3rver({
    address: '127.0.0.1',
    port: 0,
    directory: path.join(args.dir, 'objects'),
    silent: true,
    vhostBuckets: false,
    configureBuckets: [{ name: args.bucket }],
  });
  // Ours run first, before s3rver's own middleware.
  server.middleware.unshift(async (ctx, next) => {
    try {
      await verify(ctx);
    } catch (err) {
      if (!(err instanceof S3Error)) throw err;
      ctx.status = err.status;
      ctx.type = 'application/xml';
      ctx.body = err.toXML();
      return;
    }
    return faults(ctx, next);
  });
  const { port } = await server.run();
  const info = {
    endpoint: `http://127.0.0.1:${port}`,
    region: args.region,
    bucket: args.bucket,
    ...creds,
  };
  const tmp = args.infoFile + '.tmp';
  fs.writeFileSync(tmp, JSON.stringify(info), { mode: 0o600 });
  fs.renameSync(tmp, args.infoFile);
  if (args.parentPid) {
    // Gone with whoever started it, even when that one was killed.
    setInterval(() => {
      try {
        process.kill(Number(args.parentPid), 0);
      } catch {
        process.exit(0);
      }
    }, 500).unref();
  }
  const stop = () => server.close().finally(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch(e => {
  console.error(`s3peer: ${e.stack || e.message}`);
  process.exit(1);
});
