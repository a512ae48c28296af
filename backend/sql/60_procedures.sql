-- Remote procedures (public schema, reachable over rpc/) and the helpers of the server functions.

CREATE OR REPLACE FUNCTION public.check_parish_claim_status(p_name text DEFAULT NULL, p_city text DEFAULT NULL,
                                                            p_directory_id text DEFAULT NULL)
RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  parish text;
  claimed_at_value timestamptz;
  config record;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'permission denied for function check_parish_claim_status' USING ERRCODE = '42501';
  END IF;
  IF p_directory_id IS NOT NULL
     AND EXISTS (SELECT 1 FROM public.parishes_directory d WHERE d.id = p_directory_id) THEN
    SELECT d.registered_parish_id, d.claimed_at INTO parish, claimed_at_value
      FROM public.parishes_directory d WHERE d.id = p_directory_id;
    IF parish IS NULL THEN
      RETURN jsonb_build_object('is_claimed', false, 'is_own_parish', false, 'parish_name', NULL, 'city', NULL,
                                'claimed_at', NULL);
    END IF;
    SELECT c.name, c.address_city INTO config FROM public.parish_configurations c WHERE c.id = parish;
    RETURN jsonb_build_object('is_claimed', true, 'is_own_parish', app.can_write(parish),
                              'parish_name', config.name, 'city', config.address_city,
                              'claimed_at', to_char(claimed_at_value AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'));
  END IF;
  IF btrim(coalesce(p_name, '')) = '' OR btrim(coalesce(p_city, '')) = '' THEN
    RETURN jsonb_build_object('is_claimed', false, 'is_own_parish', false, 'parish_name', NULL, 'city', NULL,
                              'claimed_at', NULL);
  END IF;
  SELECT c.id, c.name, c.address_city, c.created_at INTO config
    FROM public.parish_configurations c
   WHERE NOT coalesce(c.is_deleted, false)
     AND lower(btrim(c.name)) = lower(btrim(p_name))
     AND lower(btrim(coalesce(c.address_city, ''))) = lower(btrim(p_city))
   ORDER BY c.created_at, c.id
   LIMIT 1;
  IF config.id IS NULL THEN
    RETURN jsonb_build_object('is_claimed', false, 'is_own_parish', false, 'parish_name', NULL, 'city', NULL,
                              'claimed_at', NULL);
  END IF;
  SELECT d.claimed_at INTO claimed_at_value FROM public.parishes_directory d WHERE d.registered_parish_id = config.id
   LIMIT 1;
  RETURN jsonb_build_object('is_claimed', true,
                            'is_own_parish', app.can_write(config.id),
                            'parish_name', config.name, 'city', config.address_city,
                            'claimed_at', to_char(coalesce(claimed_at_value, config.created_at) AT TIME ZONE 'UTC',
                                                  'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'));
END $$;
REVOKE EXECUTE ON FUNCTION public.check_parish_claim_status(text, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.check_parish_claim_status(text, text, text) TO authenticated;

-- The caller's default parish (never a configuration, so the setup wizard still opens).
CREATE OR REPLACE FUNCTION app.provision_user_db() RETURNS jsonb
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  uid text := auth.uid();
  pid text;
  created boolean := false;
BEGIN
  IF uid IS NULL THEN
    RAISE EXCEPTION 'permission denied for function provision_user_db' USING ERRCODE = '42501';
  END IF;
  pid := app.default_parish_id(uid);
  IF NOT EXISTS (SELECT 1 FROM public.parishes p WHERE p.id = pid) THEN
    INSERT INTO public.parishes (id, name, user_id, updated_by) VALUES (pid, 'Veru Dirudid', uid, 'server');
    created := true;
  ELSIF (SELECT p.user_id FROM public.parishes p WHERE p.id = pid) IS DISTINCT FROM uid THEN
    RAISE EXCEPTION 'permission denied for function provision_user_db' USING ERRCODE = '42501';
  END IF;
  INSERT INTO public.user_parish_permissions (user_id, parish_id, permission_level, granted_by)
  VALUES (uid, pid, 'owner', uid)
  ON CONFLICT (user_id, parish_id) DO NOTHING;
  IF created THEN
    INSERT INTO public.audit_logs (parish_id, user_id, user_email, action, affected_table, record_id, metadata, created_at)
    VALUES (pid, uid, nullif(auth.email(), ''), 'provision_user_db', 'parishes', pid, '{}'::jsonb, app.now_ms());
  END IF;
  RETURN jsonb_build_object('ok', true, 'parish_id', pid, 'created', created);
END $$;
GRANT EXECUTE ON FUNCTION app.provision_user_db() TO authenticated;

-- Record locks of the register editors, held by (account, auth session) until they expire.
CREATE OR REPLACE FUNCTION app.lock_access(tbl text, rid text) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  parish text;
BEGIN
  IF tbl IS NULL OR tbl NOT IN ('baptisms', 'marriages', 'confirmations', 'funerals', 'first_communions') THEN
    RETURN 'INVALID_TABLE';
  END IF;
  IF auth.uid() IS NULL OR rid IS NULL OR rid = '' THEN
    RETURN 'FORBIDDEN';
  END IF;
  parish := app.record_parish(tbl, rid);
  IF parish IS NOT NULL THEN
    RETURN CASE WHEN app.can_write(parish) THEN 'ok' ELSE 'FORBIDDEN' END;
  END IF;
  -- A record not yet pushed: any writer of some parish may lock it.
  RETURN CASE WHEN app.is_operator() OR cardinality(app.writable_parishes()) > 0 THEN 'ok' ELSE 'FORBIDDEN' END;
END $$;

CREATE OR REPLACE FUNCTION app.lock_record(action text, tbl text, rid text, ttl_seconds int) RETURNS jsonb
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  uid text := auth.uid();
  sid text := coalesce(auth.jwt() ->> 'session_id', '');
  held private.record_locks;
  fresh timestamptz := app.now_ms() + make_interval(secs => ttl_seconds);
  stamp text;
BEGIN
  DELETE FROM private.record_locks l WHERE l.expires_at < now() - interval '1 hour';
  SELECT * INTO held FROM private.record_locks l WHERE l.table_name = tbl AND l.record_id = rid FOR UPDATE;
  IF action = 'acquire' THEN
    IF held.record_id IS NULL OR held.expires_at <= clock_timestamp()
       OR (held.user_id = uid AND held.session_id = sid) THEN
      INSERT INTO private.record_locks (table_name, record_id, user_id, session_id, expires_at)
      VALUES (tbl, rid, uid, sid, fresh)
      ON CONFLICT (table_name, record_id)
      DO UPDATE SET user_id = EXCLUDED.user_id, session_id = EXCLUDED.session_id, expires_at = EXCLUDED.expires_at;
      RETURN jsonb_build_object('ok', true, 'expires_at', to_char(fresh AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'));
    END IF;
    stamp := to_char(held.expires_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"');
    RETURN jsonb_build_object('ok', false, 'expires_at', stamp);
  ELSIF action = 'refresh' THEN
    IF held.record_id IS NOT NULL AND held.user_id = uid AND held.session_id = sid
       AND held.expires_at > clock_timestamp() THEN
      UPDATE private.record_locks l SET expires_at = fresh WHERE l.table_name = tbl AND l.record_id = rid;
      RETURN jsonb_build_object('ok', true, 'expires_at', to_char(fresh AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'));
    END IF;
    stamp := CASE WHEN held.record_id IS NULL THEN NULL
                  ELSE to_char(held.expires_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"') END;
    RETURN jsonb_build_object('ok', false, 'expires_at', stamp);
  ELSIF action = 'release' THEN
    DELETE FROM private.record_locks l
     WHERE l.table_name = tbl AND l.record_id = rid AND l.user_id = uid AND l.session_id = sid;
    RETURN jsonb_build_object('ok', true);
  END IF;
  RAISE EXCEPTION 'unknown lock action %', action USING ERRCODE = '22023';
END $$;
GRANT EXECUTE ON FUNCTION app.lock_access(text, text), app.lock_record(text, text, text, int) TO authenticated;
