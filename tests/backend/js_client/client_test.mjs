// Drives the backend stand-in with the hosted backend's own JavaScript client: what that client
// expects of the protocol, the stand-in must serve.
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';
import { createHash, randomUUID, webcrypto } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { request } from 'node:http';
import assert from 'node:assert/strict';

// Node 18 (Debian 12's) keeps WebCrypto out of the globals, where the client looks for it; without it the
// client falls back to the plain PKCE method, which the backend refuses.
globalThis.crypto ??= webcrypto;

const state = process.env.SORVIA_STANDIN_STATE;
const env = Object.fromEntries(
  readFileSync(`${state}/client.env`, 'utf8')
    .split('\n')
    .filter((line) => line.includes('='))
    .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
);
const url = env.SUPABASE_URL;
const anonKey = env.SUPABASE_ANON_KEY;

const client = (fetch) =>
  createClient(url, anonKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false, flowType: 'pkce' },
    realtime: { transport: WebSocket, timeout: 5000 },
    ...(fetch && { global: { fetch } }),
  });

// A fetch whose connections come from a loopback address of their own. Grants meant to fail go
// this way: 50 failed grants from one address within 5 minutes refuse every grant from there to
// accounts not signed in from it before, and the other tests of this stand-in sign their fresh
// accounts in from 127.0.0.1, repeated runs too.
const fetchFromOwnAddress = () => {
  const byte = (from, span) => from + Math.floor(Math.random() * span);
  const localAddress = `127.${byte(1, 254)}.${byte(0, 256)}.${byte(1, 254)}`;
  return (input, init = {}) =>
    new Promise((resolve, reject) => {
      const headers = Object.fromEntries(new Headers(init.headers ?? {}));
      const req = request(new URL(input), { method: init.method ?? 'GET', headers, localAddress }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          const empty = [204, 205, 304].includes(res.statusCode);
          resolve(new Response(empty ? null : Buffer.concat(chunks), { status: res.statusCode, headers: res.headers }));
        });
        res.on('error', reject);
      });
      req.on('error', reject);
      req.end(init.body ?? undefined);
    });
};

const steps = [];
const step = (name, run) => steps.push({ name, run });
const until = async (check, ms = 8000) => {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const value = check();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('timed out');
};

const email = `js-${randomUUID()}@example.com`;
const password = 'secret123';
const parishId = `parish-${randomUUID()}`;
const sb = client();

step('sign-up answers a session', async () => {
  const { data, error } = await sb.auth.signUp({ email, password, options: { data: { account_type: 'parish' } } });
  assert.equal(error, null);
  assert.ok(data.session.access_token);
  assert.equal(data.user.user_metadata.account_type, 'parish');
});

step('password sign-in', async () => {
  const { data, error } = await sb.auth.signInWithPassword({ email, password });
  assert.equal(error, null);
  assert.equal(data.user.email, email);
  const wrong = await client(fetchFromOwnAddress()).auth.signInWithPassword({ email, password: 'not-it' });
  assert.equal(wrong.error.status, 400);
  assert.equal(wrong.error.code, 'invalid_credentials');
});

step('REST writes and filters', async () => {
  let r = await sb.from('parish_configurations').insert({ id: parishId, name: 'Parafia JS' });
  assert.equal(r.error, null);
  const rows = [1, 2, 3].map((n) => ({ id: `${parishId}-b${n}`, parish_id: parishId, baptism_number: `${n}/2024`, notes: `n%${n}` }));
  r = await sb.from('baptisms').insert(rows).select('id');
  assert.equal(r.error, null);
  assert.equal(r.data.length, 3);
  r = await sb.from('baptisms').select('id,baptism_number', { count: 'exact' }).eq('parish_id', parishId)
    .in('baptism_number', ['1/2024', '3/2024']).order('baptism_number', { ascending: false });
  assert.equal(r.error, null);
  assert.deepEqual(r.data.map((x) => x.baptism_number), ['3/2024', '1/2024']);
  assert.equal(r.count, 2);
  r = await sb.from('baptisms').select('id').eq('parish_id', parishId).or('baptism_number.eq.2/2024,notes.ilike.*\\%3*');
  assert.equal(r.error, null);
  assert.equal(r.data.length, 2);
  r = await sb.from('baptisms').select('*').eq('id', `${parishId}-b2`).single();
  assert.equal(r.error, null);
  assert.equal(r.data.baptism_number, '2/2024');
  r = await sb.from('baptisms').update({ notes: 'changed' }).eq('id', `${parishId}-b2`).select('notes').maybeSingle();
  assert.equal(r.error, null);
  assert.equal(r.data.notes, 'changed');
  r = await sb.from('baptisms').upsert({ id: `${parishId}-b3`, parish_id: parishId, notes: 'upserted' });
  assert.equal(r.error, null);
  r = await sb.from('baptisms').select('id').eq('parish_id', parishId).range(0, 1);
  assert.equal(r.data.length, 2);
  r = await sb.from('baptisms').delete().eq('id', `${parishId}-b1`);
  assert.equal(r.error, null);
  r = await sb.from('nope').select('*');
  assert.equal(r.error.code, '42P01');
  r = await sb.rpc('check_parish_claim_status', { p_name: 'x', p_city: 'y' });
  assert.equal(r.error, null);
  assert.equal(r.data.is_claimed, false);
});

step('Blob upload and download', async () => {
  // A real one-pixel PNG (the bucket takes images only), made distinct by what follows its end.
  const pixel = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';
  const bytes = Buffer.concat([Buffer.from(pixel, 'base64'), Buffer.from(randomUUID())]);
  const hash = createHash('md5').update(bytes).digest('base64url').replace(/=+$/, '').slice(0, 12);
  const key = `logos/parish_logo_${hash}.png`;
  const up = await sb.storage.from('parish-assets').upload(key, new Blob([bytes], { type: 'image/png' }), { upsert: true });
  assert.equal(up.error, null);
  const down = await sb.storage.from('parish-assets').download(key);
  assert.equal(down.error, null);
  assert.equal(down.data.type, 'image/png');
  assert.deepEqual(Buffer.from(await down.data.arrayBuffer()), bytes);
  const signed = await sb.storage.from('parish-assets').createSignedUrl(key, 60);
  assert.equal(signed.error, null);
  const fetched = await fetch(signed.data.signedUrl);
  assert.equal(fetched.status, 200);
  assert.deepEqual(Buffer.from(await fetched.arrayBuffer()), bytes);
});

step('realtime row changes (wire 1.0.0)', async () => {
  const events = [];
  let status = '';
  const channel = sb.channel(`parish:${parishId}`)
    .on('postgres_changes', { event: '*', schema: 'public', table: 'offerings' }, (e) => events.push(e))
    .subscribe((s) => { status = s; });
  await until(() => status === 'SUBSCRIBED');
  const id = `${parishId}-o1`;
  const r = await sb.from('offerings').insert({ id, parish_id: parishId, amount: 12 });
  assert.equal(r.error, null);
  const e = await until(() => events.find((x) => x.new?.id === id));
  assert.equal(e.eventType, 'INSERT');
  await sb.removeChannel(channel);
});

step('realtime wire 2.0.0 and refusal of others', async () => {
  const { data } = await sb.auth.getSession();
  const base = url.replace('http://', 'ws://') + `/realtime/v1/websocket?apikey=${anonKey}`;
  const socket = new WebSocket(`${base}&vsn=2.0.0`);
  const received = [];
  socket.on('message', (m) => received.push(JSON.parse(m.toString())));
  await new Promise((resolve, reject) => { socket.on('open', resolve); socket.on('error', reject); });
  socket.send(JSON.stringify(['1', '1', `realtime:parish:${parishId}`, 'phx_join', {
    config: { postgres_changes: [{ event: '*', schema: 'public', table: 'offerings' }] },
    access_token: data.session.access_token,
  }]));
  const reply = await until(() => received.find((m) => Array.isArray(m) && m[3] === 'phx_reply'));
  assert.equal(reply[4].status, 'ok');
  socket.close();
  const other = new WebSocket(`${base}&vsn=3.0.0`);
  const closed = await new Promise((resolve) => other.on('close', (code, reason) => resolve({ code, reason: reason.toString() })));
  assert.equal(closed.code, 1002);
  assert.match(closed.reason, /1\.0\.0/);
});

step('browser sign-in with PKCE', async () => {
  const browser = client();
  const { data, error } = await browser.auth.signInWithOAuth({
    provider: 'google', options: { redirectTo: 'sorvia://login-callback', skipBrowserRedirect: true },
  });
  assert.equal(error, null);
  let res = await fetch(data.url, { redirect: 'manual' });
  assert.equal(res.status, 302);
  const pageUrl = new URL(res.headers.get('location'), data.url);
  res = await fetch(pageUrl);
  assert.equal(res.status, 200);
  const html = await res.text();
  const flow = html.match(/name="flow" value="([^"]+)"/)[1];
  res = await fetch(new URL('identity', pageUrl), {
    method: 'POST', redirect: 'manual', body: new URLSearchParams({ flow }),
  });
  assert.equal(res.status, 302);
  const back = new URL(res.headers.get('location'));
  assert.equal(back.protocol, 'sorvia:');
  const code = back.searchParams.get('code');
  const exchanged = await browser.auth.exchangeCodeForSession(code);
  assert.equal(exchanged.error, null);
  assert.equal(exchanged.data.user.app_metadata.provider, 'google');
  const again = await browser.auth.exchangeCodeForSession(code);
  assert.ok(again.error);
});

step('sign-out ends the session', async () => {
  const { error } = await sb.auth.signOut();
  assert.equal(error, null);
});

let failed = 0;
for (const { name, run } of steps) {
  try {
    await run();
    console.log(`PASS ${name}`);
  } catch (e) {
    failed += 1;
    console.log(`FAIL ${name}: ${e.stack ?? e}`);
  }
}
sb.realtime.disconnect();
console.log(`${steps.length - failed} of ${steps.length} passed`);
process.exit(failed ? 1 : 0);
