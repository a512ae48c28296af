-- The operators' console: procedures over every parish, and the helpers of the server
-- function "admin-tenant-backup". Each procedure checks the operator flag of the token's account
-- first; actor arguments (p_caller, p_admin_email) are recorded as information only.

CREATE OR REPLACE FUNCTION app.require_operator(fn text) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT app.is_operator() THEN
    RAISE EXCEPTION 'permission denied for function %', fn USING ERRCODE = '42501', HINT = 'operator role required';
  END IF;
END $$;

-- The acting operator as the token names them.
CREATE OR REPLACE FUNCTION app.actor() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(auth.email(), ''), auth.uid(), 'system') $$;

CREATE OR REPLACE FUNCTION app.operator_audit(pid text, tbl text, action text, rid text, meta jsonb) RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  INSERT INTO public.audit_logs (parish_id, user_id, user_email, action, affected_table, record_id, metadata, created_at)
  VALUES (pid, auth.uid(), nullif(auth.email(), ''), action, tbl, rid, coalesce(meta, '{}'::jsonb), app.now_ms())
$$;

-- Tables a snapshot holds, and those a data dump carries. Dynamic SQL runs only over these names.
CREATE OR REPLACE FUNCTION app.snapshot_tables() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT ARRAY['baptisms','confirmations','first_communions','marriages','funerals','masses','mass_schedules',
               'intentions','intention_types','priests','families','family_members','family_card_versions',
               'family_card_people','family_card_couples','family_card_children','family_card_other_residents',
               'family_roles','offerings','offering_categories','parish_configurations']
$$;

CREATE OR REPLACE FUNCTION app.dump_tables() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT ARRAY['baptisms','confirmations','first_communions','marriages','funerals','families','family_members',
               'intentions','offerings']
$$;

CREATE OR REPLACE FUNCTION app.table_columns(tbl text) RETURNS text[]
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(array_agg(a.attname::text ORDER BY a.attnum), '{}')
    FROM pg_attribute a
   WHERE a.attrelid = format('public.%I', tbl)::regclass AND a.attnum > 0 AND NOT a.attisdropped
$$;

CREATE OR REPLACE FUNCTION app.parish_known(pid text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM public.parishes p WHERE p.id = pid)
      OR EXISTS (SELECT 1 FROM public.parish_configurations c WHERE c.id = pid)
$$;

-- One overview row per live configuration. The console's own table reading computes the same
-- figures by the same rules, so every route answers alike.
CREATE OR REPLACE FUNCTION app.parish_overview() RETURNS jsonb
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  WITH c AS (
    SELECT c.*,
           least(1.0, 0.2 + 0.1 * ((coalesce(c.diocese, '') <> '')::int + (coalesce(c.deanery, '') <> '')::int
             + (coalesce(c.address_city, '') <> '')::int + (coalesce(c.address_street, '') <> '')::int
             + (coalesce(c.address_postal_code, '') <> '')::int + (coalesce(c.phone_number, '') <> '')::int
             + (coalesce(c.parish_priest_name, '') <> '')::int + (coalesce(c.account_number, '') <> '')::int))
             AS completeness
      FROM public.parish_configurations c WHERE c.is_deleted = false
  ), n AS (
    SELECT c.*,
      (SELECT count(*) FROM public.baptisms t WHERE t.parish_id = c.id AND t.is_deleted = false) AS b,
      (SELECT count(*) FROM public.confirmations t WHERE t.parish_id = c.id AND t.is_deleted = false) AS cf,
      (SELECT count(*) FROM public.marriages t WHERE t.parish_id = c.id AND t.is_deleted = false) AS m,
      (SELECT count(*) FROM public.funerals t WHERE t.parish_id = c.id AND t.is_deleted = false) AS f,
      (SELECT count(*) FROM public.intentions t WHERE t.parish_id = c.id AND t.is_deleted = false) AS i,
      (SELECT count(*) FROM public.offerings t WHERE t.parish_id = c.id AND t.is_deleted = false) AS o,
      (SELECT count(*) FROM public.families t WHERE t.parish_id = c.id AND t.is_deleted = false) AS fa,
      (SELECT count(*) FROM public.parish_daily_backups k WHERE k.parish_id = c.id AND k.status = 'completed') AS bk,
      (SELECT max(k.backup_date) FROM public.parish_daily_backups k WHERE k.parish_id = c.id AND k.status = 'completed')
        AS latest,
      (SELECT count(*) FROM public.system_incidents s WHERE s.parish_id = c.id AND s.resolved = false) AS open,
      (SELECT max(x.u) FROM (
         SELECT max(t.updated_at) u FROM public.baptisms t WHERE t.parish_id = c.id
         UNION ALL SELECT max(t.updated_at) FROM public.confirmations t WHERE t.parish_id = c.id
         UNION ALL SELECT max(t.updated_at) FROM public.marriages t WHERE t.parish_id = c.id
         UNION ALL SELECT max(t.updated_at) FROM public.funerals t WHERE t.parish_id = c.id
         UNION ALL SELECT max(t.updated_at) FROM public.intentions t WHERE t.parish_id = c.id
         UNION ALL SELECT max(t.updated_at) FROM public.offerings t WHERE t.parish_id = c.id
         UNION ALL SELECT max(t.updated_at) FROM public.families t WHERE t.parish_id = c.id) x) AS activity,
      (SELECT u.email FROM auth.users u WHERE u.id::text = c.user_id) AS owner_email
    FROM c
  )
  SELECT coalesce(jsonb_agg(jsonb_build_object(
      'parish_id', n.id, 'parish_name', n.name, 'short_name', n.short_name, 'parish_code', n.parish_code,
      'diocese', n.diocese, 'deanery', n.deanery, 'user_email', n.owner_email, 'city', n.address_city,
      'street', n.address_street, 'postal_code', n.address_postal_code, 'phone', n.phone_number,
      'priest_name', n.parish_priest_name, 'account_number', n.account_number,
      'total_records', n.b + n.cf + n.m + n.f + n.i + n.o + n.fa,
      'baptisms_count', n.b, 'confirmations_count', n.cf, 'marriages_count', n.m, 'funerals_count', n.f,
      'intentions_count', n.i, 'offerings_count', n.o, 'families_count', n.fa,
      'last_activity_at', app.iso(n.activity), 'latest_backup_date', app.iso(n.latest),
      'backup_count_7d', n.bk, 'open_incidents_count', n.open,
      'health_status', CASE WHEN n.open = 0 AND n.latest IS NOT NULL THEN 'healthy' ELSE 'warning' END,
      'registration_status', CASE WHEN n.b + n.cf + n.m + n.f + n.i + n.o + n.fa = 0 AND n.completeness < 0.7
                                  THEN 'onboarding' ELSE 'active' END,
      'onboarding_progress', n.completeness, 'sync_pending_count', 0,
      'canon_535_score', CASE WHEN n.b + n.cf + n.m + n.f + n.i + n.o + n.fa = 0 THEN 50
                              ELSE 25 * ((n.b > 0)::int + (n.cf > 0)::int + (n.m > 0)::int + (n.f > 0)::int) END)
    ORDER BY n.name DESC NULLS LAST, n.id), '[]'::jsonb)
  FROM n
$$;

CREATE OR REPLACE FUNCTION public.get_superadmin_parish_overview() RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM app.require_operator('get_superadmin_parish_overview');
  RETURN app.parish_overview();
END $$;

CREATE OR REPLACE FUNCTION public.get_superadmin_users_directory() RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  result jsonb;
BEGIN
  PERFORM app.require_operator('get_superadmin_users_directory');
  WITH twofa AS (
    SELECT t.user_id FROM public.two_factor_auth t WHERE t.is_enabled
  ), operators AS (
    SELECT 1 AS grp, u.created_at AS ord, u.id::text AS id,
           coalesce(u.raw_user_meta_data ->> 'name', 'Administrator Centralny Sorvia') AS name, u.email,
           'Superadmin' AS role, 'Wszystkie instancje parafialne' AS parish_name, 'Zarząd Główny Platformy' AS diocese,
           NULL::text AS parish_id, u.phone AS phone, u.id::text AS twofa_key
      FROM auth.users u WHERE u.raw_app_meta_data ->> 'role' = 'superadmin'
  ), owners AS (
    SELECT DISTINCT ON (c.user_id) 2 AS grp, c.created_at AS ord, c.user_id AS id,
           coalesce(nullif(c.parish_priest_name, ''), 'Proboszcz / Administrator') AS name,
           coalesce(nullif(c.email, ''), u.email) AS email, 'Proboszcz' AS role, coalesce(c.name, 'Parafia') AS parish_name,
           coalesce(c.diocese, 'Diecezja n/d') AS diocese, c.id AS parish_id, c.phone_number AS phone, c.user_id AS twofa_key
      FROM public.parish_configurations c LEFT JOIN auth.users u ON u.id::text = c.user_id
     WHERE c.is_deleted = false AND c.user_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM operators o WHERE o.id = c.user_id)
     ORDER BY c.user_id, c.created_at
  ), created AS (
    SELECT 3 AS grp, u.created_at AS ord, u.id::text AS id,
           coalesce(u.raw_user_meta_data ->> 'name', 'Użytkownik') AS name, u.email,
           CASE u.raw_app_meta_data ->> 'account_role'
             WHEN 'pastor' THEN 'Proboszcz' WHEN 'priest' THEN 'Wikariusz' WHEN 'editor' THEN 'Kancelista'
             WHEN 'curia' THEN 'Kuria Diecezjalna' WHEN 'tech_admin' THEN 'Administrator techniczny'
             ELSE 'Parafianin' END AS role,
           coalesce(u.raw_user_meta_data ->> 'institution_name', 'Wszystkie instancje') AS parish_name,
           coalesce(u.raw_user_meta_data ->> 'diocese', 'Archidiecezja') AS diocese,
           u.raw_user_meta_data ->> 'parish_id' AS parish_id, u.raw_user_meta_data ->> 'phone' AS phone,
           u.id::text AS twofa_key
      FROM auth.users u
     WHERE u.raw_app_meta_data ? 'account_role'
       AND NOT EXISTS (SELECT 1 FROM operators o WHERE o.id = u.id::text)
       AND NOT EXISTS (SELECT 1 FROM owners o WHERE o.id = u.id::text)
  ), clergy AS (
    SELECT 4 AS grp, p.created_at AS ord, p.id,
           coalesce(nullif(btrim(coalesce(p.first_name, '') || ' ' || coalesce(p.last_name, '')), ''), 'Duszpasterz') AS name,
           p.email,
           CASE WHEN lower(coalesce(p.role, 'Wikariusz')) LIKE '%proboszcz%' THEN 'Proboszcz'
                WHEN lower(coalesce(p.role, 'Wikariusz')) LIKE '%kuria%' THEN 'Kuria Diecezjalna'
                ELSE 'Wikariusz' END AS role,
           coalesce(c.name, 'Parafia') AS parish_name, coalesce(c.diocese, 'Diecezja n/d') AS diocese,
           p.parish_id, p.phone, coalesce(p.auth_user_id, p.id) AS twofa_key
      FROM public.priests p LEFT JOIN public.parish_configurations c ON c.id = p.parish_id
     WHERE p.is_deleted = false AND coalesce(p.email, '') <> ''
  ), everyone AS (
    SELECT * FROM operators UNION ALL SELECT * FROM owners UNION ALL SELECT * FROM created UNION ALL SELECT * FROM clergy
  )
  SELECT coalesce(jsonb_agg(jsonb_build_object(
           'id', e.id, 'name', e.name, 'email', e.email, 'role', e.role, 'parish_name', e.parish_name,
           'diocese', e.diocese, 'parish_id', e.parish_id, 'status', 'active', 'phone', e.phone,
           'is_2fa', EXISTS (SELECT 1 FROM twofa t WHERE t.user_id = e.twofa_key))
         ORDER BY e.grp, e.ord, e.id), '[]'::jsonb)
    INTO result FROM everyone e;
  RETURN result;
END $$;

-- The parish's rows of the given tables, with a count per table: {"tables": {…}, "counts": {…}}.
CREATE OR REPLACE FUNCTION app.gather_parish_rows(pid text, tbls text[], live_only boolean) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  tbl text;
  rows_of jsonb;
  names text[] := '{}';
  parts jsonb[] := '{}';
  counts jsonb := '{}'::jsonb;
BEGIN
  FOREACH tbl IN ARRAY tbls LOOP
    EXECUTE format('SELECT coalesce(jsonb_agg(to_jsonb(t) ORDER BY t.id), ''[]'') FROM public.%I t '
                   'WHERE t.parish_id = $1 AND (NOT $2 OR t.is_deleted = false)', tbl)
      INTO rows_of USING pid, live_only;
    names := names || tbl;
    parts := parts || rows_of;
    counts := counts || jsonb_build_object(tbl, jsonb_array_length(rows_of));
  END LOOP;
  -- The tables are joined in one pass: adding each to the object would copy all before it again.
  RETURN jsonb_build_object('tables', (SELECT coalesce(jsonb_object_agg(n, p), '{}'::jsonb)
                                         FROM unnest(names, parts) AS u(n, p)),
                            'counts', counts);
END $$;

-- A snapshot of one parish's live rows into the private payload table; answers the new row.
CREATE OR REPLACE FUNCTION app.snapshot_parish(pid text, creator text, keep interval) RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  gathered jsonb;
  payload jsonb;
  counts jsonb;
  bid text := gen_random_uuid()::text;
  stamp timestamptz := app.now_ms();
  body text;
  made public.parish_daily_backups;
BEGIN
  IF NOT app.parish_known(pid) THEN
    RAISE EXCEPTION 'parish not found' USING ERRCODE = 'P0001';
  END IF;
  gathered := app.gather_parish_rows(pid, app.snapshot_tables(), true);
  payload := gathered -> 'tables';
  counts := gathered -> 'counts';
  body := payload::text;
  INSERT INTO private.parish_backup_payloads (backup_id, tables) VALUES (bid, payload);
  INSERT INTO public.parish_daily_backups (id, parish_id, backup_date, created_at, storage_path, size_bytes,
                                           record_counts, status, created_by, expires_at, checksum)
  VALUES (bid, pid, stamp, stamp, 'db://parish_daily_backups/' || bid, octet_length(body), counts, 'completed', creator,
          stamp + keep, md5(body))
  RETURNING * INTO made;
  PERFORM app.operator_audit(pid, 'parish_daily_backups', 'create_parish_daily_backup', bid,
                             jsonb_build_object('created_by', creator, 'record_counts', counts));
  RETURN to_jsonb(made) || jsonb_build_object('backup_date', app.iso(made.backup_date),
                                              'created_at', app.iso(made.created_at),
                                              'expires_at', app.iso(made.expires_at));
END $$;

CREATE OR REPLACE FUNCTION app.purge_expired_backups() RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  gone record;
  n integer := 0;
BEGIN
  FOR gone IN DELETE FROM public.parish_daily_backups b WHERE b.expires_at < now() RETURNING b.id, b.parish_id LOOP
    DELETE FROM private.parish_backup_payloads p WHERE p.backup_id = gone.id;
    PERFORM app.operator_audit(gone.parish_id, 'parish_daily_backups', 'purge_expired_daily_backups', gone.id, '{}');
    n := n + 1;
  END LOOP;
  RETURN n;
END $$;

CREATE OR REPLACE FUNCTION public.purge_expired_daily_backups() RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM app.require_operator('purge_expired_daily_backups');
  RETURN app.purge_expired_backups();
END $$;

CREATE OR REPLACE FUNCTION public.create_parish_daily_backup(p_parish_id text DEFAULT NULL, p_caller text DEFAULT NULL)
RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM app.require_operator('create_parish_daily_backup');
  RETURN app.snapshot_parish(p_parish_id, app.actor(), interval '7 days');
END $$;

CREATE OR REPLACE FUNCTION public.create_all_parish_snapshots(p_caller text DEFAULT NULL) RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  pid text;
  n integer := 0;
BEGIN
  PERFORM app.require_operator('create_all_parish_snapshots');
  FOR pid IN SELECT p.id FROM public.parishes p WHERE p.is_deleted = false ORDER BY p.id LOOP
    PERFORM app.snapshot_parish(pid, app.actor(), interval '7 days');
    n := n + 1;
  END LOOP;
  RETURN jsonb_build_object('total_processed', n, 'purged_expired_count', app.purge_expired_backups());
END $$;

CREATE OR REPLACE FUNCTION public.admin_cleanup_empty_parishes() RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  pid text;
  tbl text;
  used boolean;
  n integer := 0;
  scoped text[] := app.snapshot_tables() || ARRAY['fundraising_campaigns', 'newsletter_campaigns', 'family_audit_logs'];
BEGIN
  PERFORM app.require_operator('admin_cleanup_empty_parishes');
  FOR pid IN SELECT c.id FROM public.parish_configurations c
              WHERE c.is_deleted = false AND btrim(coalesce(c.name, '')) IN ('', 'Veru Dirudid')
                AND c.created_at < now() - interval '30 days'
              ORDER BY c.id LOOP
    used := false;
    FOREACH tbl IN ARRAY array_remove(scoped, 'parish_configurations') LOOP
      EXECUTE format('SELECT EXISTS (SELECT 1 FROM public.%I t WHERE t.parish_id = $1 AND t.is_deleted = false)', tbl)
        INTO used USING pid;
      EXIT WHEN used;
    END LOOP;
    CONTINUE WHEN used;
    UPDATE public.parish_configurations c SET is_deleted = true, deleted_at = app.now_ms() WHERE c.id = pid;
    UPDATE public.parishes p SET is_deleted = true, deleted_at = app.now_ms() WHERE p.id = pid;
    PERFORM app.operator_audit(pid, 'parish_configurations', 'admin_cleanup_empty_parishes', pid, '{}');
    n := n + 1;
  END LOOP;
  RETURN jsonb_build_object('purged_count', n,
                            'message', format('Usunięto %s pustych instancji parafialnych.', n));
END $$;

CREATE OR REPLACE FUNCTION public.restore_parish_from_snapshot(p_parish_id text DEFAULT NULL,
                                                               p_backup_id text DEFAULT NULL,
                                                               p_admin_email text DEFAULT NULL)
RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  snap public.parish_daily_backups;
  payload jsonb;
  safety jsonb;
  tbl text;
  rows_of jsonb;
  cols text[];
  sets text;
  n bigint;
  restored bigint := 0;
BEGIN
  PERFORM app.require_operator('restore_parish_from_snapshot');
  SELECT * INTO snap FROM public.parish_daily_backups b WHERE b.id = p_backup_id;
  IF snap.id IS NULL THEN
    RAISE EXCEPTION 'backup not found' USING ERRCODE = 'P0001';
  END IF;
  IF snap.parish_id IS DISTINCT FROM p_parish_id THEN
    RAISE EXCEPTION 'snapshot does not belong to this parish' USING ERRCODE = '42501';
  END IF;
  IF snap.status IS DISTINCT FROM 'completed' THEN
    RAISE EXCEPTION 'snapshot is not completed' USING ERRCODE = 'P0001';
  END IF;
  SELECT p.tables INTO payload FROM private.parish_backup_payloads p WHERE p.backup_id = snap.id;
  IF payload IS NULL THEN
    RAISE EXCEPTION 'snapshot has no contents' USING ERRCODE = 'P0001';
  END IF;
  safety := app.snapshot_parish(p_parish_id, 'pre_restore:' || app.actor(), interval '14 days');

  FOREACH tbl IN ARRAY app.snapshot_tables() LOOP
    rows_of := payload -> tbl;
    CONTINUE WHEN rows_of IS NULL OR jsonb_typeof(rows_of) <> 'array';
    cols := app.table_columns(tbl);
    -- Ownership and the parish stay as they are now: a restore brings back data, not a former owner.
    SELECT string_agg(format('%I = EXCLUDED.%I', c, c), ', ') INTO sets
      FROM unnest(cols) c WHERE c NOT IN ('id', 'parish_id', 'user_id', 'created_at', 'revision');
    IF tbl <> 'parish_configurations' THEN
      -- Live rows the snapshot lacks become tombstones first, so their act numbers are free again.
      EXECUTE format('UPDATE public.%I t SET is_deleted = true WHERE t.parish_id = $1 AND t.is_deleted = false '
                     'AND t.id NOT IN (SELECT r ->> ''id'' FROM jsonb_array_elements($2) r)', tbl)
        USING p_parish_id, rows_of;
    END IF;
    -- Every restored row is written again, so its updated_at moves on and every device pulls it.
    EXECUTE format('INSERT INTO public.%1$I AS t SELECT * FROM jsonb_populate_recordset(NULL::public.%1$I, $1) '
                   'ON CONFLICT (id) DO UPDATE SET %2$s, revision = coalesce(t.revision, 0) + 1 '
                   'WHERE t.parish_id = $2', tbl, sets)
      USING rows_of, p_parish_id;
    GET DIAGNOSTICS n = ROW_COUNT;
    restored := restored + n;
  END LOOP;

  INSERT INTO public.system_incidents (parish_id, severity, incident_type, title, details, resolved, created_at)
  VALUES (p_parish_id, 'warning', 'tenant_restore', 'Przywrócono dane parafii z kopii zapasowej',
          jsonb_build_object('backup_id', snap.id, 'safety_backup_id', safety ->> 'id', 'actor', app.actor()), false,
          app.now_ms());
  PERFORM app.operator_audit(p_parish_id, 'parish_daily_backups', 'restore_parish_from_snapshot', snap.id,
                             jsonb_build_object('backup_id', snap.id, 'safety_backup_id', safety ->> 'id',
                                                'admin_email', p_admin_email, 'records_restored', restored));
  RETURN jsonb_build_object('success', true, 'parish_id', p_parish_id, 'backup_id', snap.id,
                            'safety_backup_id', safety ->> 'id', 'records_restored', restored,
                            'message', 'Przywrócono dane parafii z kopii zapasowej.');
END $$;

CREATE OR REPLACE FUNCTION public.unlock_parish_claim(p_directory_id text DEFAULT NULL) RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  entry text;
  n integer := 0;
BEGIN
  PERFORM app.require_operator('unlock_parish_claim');
  FOR entry IN UPDATE public.parishes_directory d
                  SET registered_parish_id = NULL, registered_user_email = NULL, claimed_at = NULL,
                      is_sorvia_active = false
                WHERE d.id = p_directory_id OR d.registered_parish_id = p_directory_id
               RETURNING d.id LOOP
    PERFORM app.operator_audit(NULL, 'parishes_directory', 'unlock_parish_claim', entry,
                               jsonb_build_object('directory_id', p_directory_id));
    n := n + 1;
  END LOOP;
  IF n = 0 THEN
    RAISE EXCEPTION 'claim not found' USING ERRCODE = 'P0001';
  END IF;
  RETURN jsonb_build_object('success', true, 'directory_id', p_directory_id,
                            'message', 'Blokada rejestracji parafii została pomyślnie zdjęta.');
END $$;

CREATE OR REPLACE FUNCTION public.transfer_parish_ownership(p_parish_id text DEFAULT NULL,
                                                            p_new_user_email text DEFAULT NULL)
RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  new_owner text;
  previous text;
BEGIN
  PERFORM app.require_operator('transfer_parish_ownership');
  SELECT u.id::text INTO new_owner FROM auth.users u WHERE u.email = lower(btrim(p_new_user_email));
  IF new_owner IS NULL THEN
    RAISE EXCEPTION 'account not found' USING ERRCODE = 'P0001';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM public.parishes p WHERE p.id = p_parish_id) THEN
    RAISE EXCEPTION 'parish not found' USING ERRCODE = 'P0001';
  END IF;
  SELECT p.user_id INTO previous FROM public.parishes p WHERE p.id = p_parish_id;
  UPDATE public.parishes p SET user_id = new_owner WHERE p.id = p_parish_id;
  UPDATE public.parish_configurations c SET user_id = new_owner WHERE c.id = p_parish_id;
  INSERT INTO public.user_parish_permissions (user_id, parish_id, permission_level, granted_by)
  VALUES (new_owner, p_parish_id, 'owner', auth.uid())
  ON CONFLICT (user_id, parish_id) DO UPDATE SET permission_level = 'owner', granted_by = EXCLUDED.granted_by;
  IF previous IS NOT NULL AND previous <> new_owner THEN
    UPDATE public.user_parish_permissions g SET permission_level = 'editor'
     WHERE g.user_id = previous AND g.parish_id = p_parish_id AND g.permission_level = 'owner';
  END IF;
  PERFORM app.operator_audit(p_parish_id, 'parishes', 'transfer_parish_ownership', p_parish_id,
                             jsonb_build_object('new_user_email', lower(btrim(p_new_user_email)),
                                                'new_user_id', new_owner, 'previous_user_id', previous));
  RETURN jsonb_build_object('success', true, 'parish_id', p_parish_id, 'new_user_email', lower(btrim(p_new_user_email)),
                            'message', 'Dyspozycja zmiany konta proboszcza została zarejestrowana w systemie.');
END $$;

-- NULL leaves a field as it is, "" clears it.
CREATE OR REPLACE FUNCTION app.edit_value(current_value text, given text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN given IS NULL THEN current_value ELSE nullif(given, '') END $$;

CREATE OR REPLACE FUNCTION public.admin_update_parish_details(
  p_parish_id text DEFAULT NULL, p_name text DEFAULT NULL, p_parish_code text DEFAULT NULL,
  p_diocese text DEFAULT NULL, p_deanery text DEFAULT NULL, p_city text DEFAULT NULL, p_street text DEFAULT NULL,
  p_postal_code text DEFAULT NULL, p_phone text DEFAULT NULL, p_email text DEFAULT NULL,
  p_priest_name text DEFAULT NULL, p_account_number text DEFAULT NULL)
RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM app.require_operator('admin_update_parish_details');
  IF NOT app.parish_known(p_parish_id) THEN
    RAISE EXCEPTION 'parish not found' USING ERRCODE = 'P0001';
  END IF;
  UPDATE public.parish_configurations c SET
    name = app.edit_value(c.name, p_name), parish_code = app.edit_value(c.parish_code, p_parish_code),
    diocese = app.edit_value(c.diocese, p_diocese), deanery = app.edit_value(c.deanery, p_deanery),
    address_city = app.edit_value(c.address_city, p_city), address_street = app.edit_value(c.address_street, p_street),
    address_postal_code = app.edit_value(c.address_postal_code, p_postal_code),
    phone_number = app.edit_value(c.phone_number, p_phone), email = app.edit_value(c.email, p_email),
    parish_priest_name = app.edit_value(c.parish_priest_name, p_priest_name),
    account_number = app.edit_value(c.account_number, p_account_number)
  WHERE c.id = p_parish_id;
  UPDATE public.parishes p SET
    name = app.edit_value(p.name, p_name), city = app.edit_value(p.city, p_city),
    postal_code = app.edit_value(p.postal_code, p_postal_code), phone_number = app.edit_value(p.phone_number, p_phone),
    email = app.edit_value(p.email, p_email), diocese = app.edit_value(p.diocese, p_diocese)
  WHERE p.id = p_parish_id;
  PERFORM app.operator_audit(p_parish_id, 'parish_configurations', 'admin_update_parish_details', p_parish_id,
    jsonb_strip_nulls(jsonb_build_object('name', p_name, 'parish_code', p_parish_code, 'diocese', p_diocese,
      'deanery', p_deanery, 'city', p_city, 'street', p_street, 'postal_code', p_postal_code, 'phone', p_phone,
      'email', p_email, 'priest_name', p_priest_name, 'account_number', p_account_number)));
  RETURN jsonb_build_object('success', true, 'parish_id', p_parish_id, 'message', 'Dane parafii zostały zaktualizowane.');
END $$;

-- Accounts made by an operator. The password is only hashed: no message, audit row or answer holds it.
CREATE OR REPLACE FUNCTION public.admin_create_account(p_email text DEFAULT NULL, p_password text DEFAULT NULL,
                                                       p_role text DEFAULT NULL, p_name text DEFAULT NULL,
                                                       p_metadata jsonb DEFAULT NULL)
RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  address text := lower(btrim(coalesce(p_email, '')));
  meta jsonb := CASE WHEN jsonb_typeof(p_metadata) = 'object' THEN p_metadata ELSE '{}'::jsonb END;
  pid text;
  uid text;
BEGIN
  PERFORM app.require_operator('admin_create_account');
  IF p_role IS NULL OR p_role NOT IN ('pastor', 'priest', 'editor', 'curia', 'parishioner', 'tech_admin') THEN
    RAISE EXCEPTION 'invalid role' USING ERRCODE = '22023';
  END IF;
  IF address !~ '^[^@\s]+@[^@\s]+\.[^@\s]+$' THEN
    RAISE EXCEPTION 'invalid email' USING ERRCODE = '22023';
  END IF;
  IF p_password IS NULL OR char_length(p_password) < 8 THEN
    RAISE EXCEPTION 'password too short' USING ERRCODE = '22023';
  END IF;
  IF EXISTS (SELECT 1 FROM auth.users u WHERE u.email = address) THEN
    RAISE EXCEPTION 'account already exists' USING ERRCODE = '23505';
  END IF;
  pid := nullif(meta ->> 'parish_id', '');
  IF pid IS NOT NULL AND NOT EXISTS (SELECT 1 FROM public.parishes p WHERE p.id = pid) THEN
    RAISE EXCEPTION 'parish not found' USING ERRCODE = 'P0001';
  END IF;
  INSERT INTO auth.users (email, encrypted_password, email_confirmed_at, raw_user_meta_data, raw_app_meta_data)
  VALUES (address, extensions.crypt(p_password, extensions.gen_salt('bf', 8)), now(),
          meta || jsonb_build_object('name', p_name, 'role', p_role),
          jsonb_build_object('provider', 'email', 'providers', jsonb_build_array('email'), 'account_role', p_role))
  RETURNING id::text INTO uid;
  IF pid IS NOT NULL AND p_role IN ('pastor', 'priest', 'editor', 'parishioner') THEN
    INSERT INTO public.user_parish_permissions (user_id, parish_id, permission_level, granted_by)
    VALUES (uid, pid, CASE p_role WHEN 'pastor' THEN 'owner' WHEN 'parishioner' THEN 'viewer' ELSE 'editor' END,
            auth.uid())
    ON CONFLICT (user_id, parish_id) DO NOTHING;
  END IF;
  PERFORM app.operator_audit(pid, 'auth.users', 'admin_create_account', uid,
                             meta || jsonb_build_object('email', address, 'role', p_role, 'name', p_name));
  RETURN jsonb_build_object('status', 'success', 'user_id', uid, 'email', address, 'role', p_role, 'name', p_name,
                            'message', 'Konto zostało pomyślnie utworzone w rejestrze platformy.');
END $$;

CREATE OR REPLACE FUNCTION public.export_parish_data(p_parish_id text DEFAULT NULL) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  gathered jsonb;
BEGIN
  PERFORM app.require_operator('export_parish_data');
  IF NOT app.parish_known(p_parish_id) THEN
    RAISE EXCEPTION 'parish not found' USING ERRCODE = 'P0001';
  END IF;
  gathered := app.gather_parish_rows(p_parish_id, app.dump_tables(), false);
  RETURN jsonb_build_object('version', '1.0', 'parish_id', p_parish_id, 'exported_at', app.iso(now()),
                            'tables', gathered -> 'tables', 'record_counts', gathered -> 'counts');
END $$;

CREATE OR REPLACE FUNCTION public.import_parish_data(p_parish_id text DEFAULT NULL, p_dump jsonb DEFAULT NULL)
RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  given jsonb := p_dump -> 'tables';
  parts jsonb := '{}'::jsonb;
  part record;
  tbl text;
  rows_of jsonb;
  cols text[];
  bad text;
  keys text[];
  sets text;
  n bigint;
  imported bigint := 0;
BEGIN
  PERFORM app.require_operator('import_parish_data');
  IF NOT EXISTS (SELECT 1 FROM public.parishes p WHERE p.id = p_parish_id) THEN
    RAISE EXCEPTION 'parish not found' USING ERRCODE = 'P0001';
  END IF;
  -- Either {"table": [rows]} or [{"table": …, "rows": [rows]}]; parts of one table are joined.
  IF jsonb_typeof(given) = 'object' THEN
    FOR part IN SELECT e.key AS name, e.value AS rows FROM jsonb_each(given) e LOOP
      parts := parts || jsonb_build_object(part.name, coalesce(parts -> part.name, '[]'::jsonb)
                                                      || CASE WHEN jsonb_typeof(part.rows) = 'array' THEN part.rows
                                                              ELSE '[]'::jsonb END);
    END LOOP;
  ELSIF jsonb_typeof(given) = 'array' THEN
    FOR part IN SELECT e ->> 'table' AS name, e -> 'rows' AS rows FROM jsonb_array_elements(given) e LOOP
      IF part.name IS NULL THEN
        RAISE EXCEPTION 'unknown table' USING ERRCODE = '22023';
      END IF;
      parts := parts || jsonb_build_object(part.name, coalesce(parts -> part.name, '[]'::jsonb)
                                                      || CASE WHEN jsonb_typeof(part.rows) = 'array' THEN part.rows
                                                              ELSE '[]'::jsonb END);
    END LOOP;
  ELSE
    RAISE EXCEPTION 'dump has no tables' USING ERRCODE = '22023';
  END IF;

  -- Everything is checked before anything is written.
  FOR tbl IN SELECT jsonb_object_keys(parts) LOOP
    IF NOT tbl = ANY (app.dump_tables()) THEN
      RAISE EXCEPTION 'unknown table %', tbl USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM jsonb_array_elements(parts -> tbl) r WHERE jsonb_typeof(r) <> 'object') THEN
      RAISE EXCEPTION 'rows of % must be objects', tbl USING ERRCODE = '22023';
    END IF;
    cols := app.table_columns(tbl);
    SELECT k INTO bad FROM jsonb_array_elements(parts -> tbl) r, jsonb_object_keys(r) k
     WHERE NOT k = ANY (cols) LIMIT 1;
    IF bad IS NOT NULL THEN
      RAISE EXCEPTION 'column %.% does not exist', tbl, bad USING ERRCODE = '42703';
    END IF;
  END LOOP;

  -- Ids that another parish holds get fresh ones; members follow their family's new id.
  CREATE TEMP TABLE IF NOT EXISTS import_ids (table_name text, old_id text, new_id text, PRIMARY KEY (table_name, old_id))
    ON COMMIT DROP;
  FOREACH tbl IN ARRAY app.dump_tables() LOOP
    rows_of := parts -> tbl;
    CONTINUE WHEN rows_of IS NULL OR jsonb_array_length(rows_of) = 0;
    EXECUTE format('INSERT INTO import_ids (table_name, old_id, new_id) '
                   'SELECT DISTINCT $2, r ->> ''id'', gen_random_uuid()::text FROM jsonb_array_elements($1) r '
                   'WHERE r ->> ''id'' IS NOT NULL AND EXISTS (SELECT 1 FROM public.%I t WHERE t.id = r ->> ''id'' '
                   'AND t.parish_id IS DISTINCT FROM $3) ON CONFLICT DO NOTHING', tbl)
      USING rows_of, tbl, p_parish_id;
    SELECT coalesce(jsonb_agg(r || jsonb_build_object(
             'parish_id', p_parish_id,
             'id', coalesce((SELECT m.new_id FROM import_ids m WHERE m.table_name = tbl AND m.old_id = r ->> 'id'),
                            r ->> 'id', gen_random_uuid()::text))
             || CASE WHEN tbl = 'family_members' AND r ? 'family_id' THEN jsonb_build_object('family_id',
                  coalesce((SELECT m.new_id FROM import_ids m WHERE m.table_name = 'families' AND m.old_id = r ->> 'family_id'),
                           r ->> 'family_id'))
                ELSE '{}'::jsonb END), '[]'::jsonb)
      INTO rows_of FROM jsonb_array_elements(rows_of) r;
    SELECT array_agg(DISTINCT k) INTO keys FROM jsonb_array_elements(rows_of) r, jsonb_object_keys(r) k;
    SELECT string_agg(format('%I = EXCLUDED.%I', k, k), ', ') INTO sets
      FROM unnest(keys) k WHERE k NOT IN ('id', 'parish_id', 'created_at');
    EXECUTE format('INSERT INTO public.%1$I AS t (%2$s) SELECT %2$s FROM jsonb_populate_recordset(NULL::public.%1$I, $1) '
                   'ON CONFLICT (id) DO UPDATE SET %3$s WHERE t.parish_id = $2',
                   tbl, (SELECT string_agg(format('%I', k), ', ') FROM unnest(keys) k), coalesce(sets, 'id = t.id'))
      USING rows_of, p_parish_id;
    GET DIAGNOSTICS n = ROW_COUNT;
    imported := imported + n;
  END LOOP;
  PERFORM app.operator_audit(p_parish_id, 'parish_configurations', 'import_parish_data', p_parish_id,
                             jsonb_build_object('records_imported', imported,
                                                'source_parish_id', p_dump ->> 'parish_id'));
  RETURN jsonb_build_object('success', true, 'message', 'Zaimportowano dane parafii.', 'records_imported', imported);
END $$;

-- The server function's actions, over the same rows as the procedures.
CREATE OR REPLACE FUNCTION app.tenant_backup_action(action text, body jsonb) RETURNS jsonb
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  pid text := body ->> 'parish_id';
  result jsonb;
  ids text[];
  diocese_name text;
  n integer;
BEGIN
  PERFORM app.require_operator('admin-tenant-backup');
  IF action = 'get-overview' THEN
    RETURN jsonb_build_object('parishes', app.parish_overview());
  ELSIF action = 'get-parish-incidents' THEN
    SELECT coalesce(jsonb_agg(to_jsonb(s) ORDER BY s.created_at DESC NULLS LAST, s.id), '[]') INTO result
      FROM (SELECT * FROM public.system_incidents i WHERE pid IS NULL OR i.parish_id = pid
             ORDER BY i.created_at DESC NULLS LAST, i.id LIMIT 100) s;
    RETURN jsonb_build_object('incidents', result);
  ELSIF action = 'resolve-incident' THEN
    UPDATE public.system_incidents i SET resolved = true, resolved_at = app.now_ms(), resolved_by = app.actor()
     WHERE i.id = body ->> 'incident_id' RETURNING i.parish_id INTO pid;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'incident not found' USING ERRCODE = 'P0002';
    END IF;
    PERFORM app.operator_audit(pid, 'system_incidents', 'resolve-incident', body ->> 'incident_id', '{}');
    RETURN jsonb_build_object('ok', true);
  ELSIF action = 'get-parish-backups' THEN
    SELECT coalesce(jsonb_agg(to_jsonb(b) ORDER BY b.backup_date DESC NULLS LAST, b.id), '[]') INTO result
      FROM public.parish_daily_backups b WHERE b.parish_id = pid;
    RETURN jsonb_build_object('backups', result);
  ELSIF action = 'get-parish-audit-logs' THEN
    SELECT coalesce(jsonb_agg(to_jsonb(s) ORDER BY s.created_at DESC NULLS LAST, s.id), '[]') INTO result
      FROM (SELECT * FROM public.audit_logs a WHERE a.parish_id = pid
             ORDER BY a.created_at DESC NULLS LAST, a.id LIMIT 100) s;
    RETURN jsonb_build_object('audit_logs', result);
  ELSIF action = 'assign-parishes-to-diocese' THEN
    diocese_name := body ->> 'diocese';
    IF jsonb_typeof(body -> 'parish_ids') <> 'array' OR diocese_name IS NULL THEN
      RAISE EXCEPTION 'diocese and parish_ids are required' USING ERRCODE = '22023';
    END IF;
    SELECT coalesce(array_agg(v), '{}') INTO ids FROM jsonb_array_elements_text(body -> 'parish_ids') v;
    WITH c AS (UPDATE public.parish_configurations c SET diocese = diocese_name WHERE c.id = ANY (ids) RETURNING c.id),
         p AS (UPDATE public.parishes p SET diocese = diocese_name WHERE p.id = ANY (ids) RETURNING p.id)
    SELECT count(*) INTO n FROM (SELECT id FROM c UNION SELECT id FROM p) x;
    PERFORM app.operator_audit(v, 'parish_configurations', 'assign-parishes-to-diocese', v,
                               jsonb_build_object('diocese', diocese_name))
       FROM unnest(ids) v;
    RETURN jsonb_build_object('status', 'success', 'diocese', diocese_name, 'assigned_count', n,
                              'message', format('Pomyślnie przyporządkowano %s parafii do %s.', n, diocese_name));
  END IF;
  RAISE EXCEPTION 'unknown action' USING ERRCODE = '22023', HINT = 'INVALID_ACTION';
END $$;

DO $$
DECLARE f text;
BEGIN
  FOREACH f IN ARRAY ARRAY['public.get_superadmin_parish_overview()', 'public.get_superadmin_users_directory()',
    'public.purge_expired_daily_backups()', 'public.create_all_parish_snapshots(text)',
    'public.admin_cleanup_empty_parishes()', 'public.create_parish_daily_backup(text, text)',
    'public.restore_parish_from_snapshot(text, text, text)', 'public.unlock_parish_claim(text)',
    'public.transfer_parish_ownership(text, text)',
    'public.admin_update_parish_details(text, text, text, text, text, text, text, text, text, text, text, text)',
    'public.admin_create_account(text, text, text, text, jsonb)', 'public.export_parish_data(text)',
    'public.import_parish_data(text, jsonb)', 'app.tenant_backup_action(text, jsonb)'] LOOP
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO authenticated', f);
  END LOOP;
END $$;
GRANT EXECUTE ON FUNCTION app.actor(), app.edit_value(text, text), app.snapshot_tables(), app.dump_tables() TO authenticated;
