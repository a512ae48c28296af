-- Row-level security: a user reads and writes only rows of parishes they hold a role in;
-- operators read and write everything. The sub-selects let the planner evaluate the
-- caller's parish list once per statement instead of once per row.

GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO authenticated;

DO $$
DECLARE
  t text;
  op constant text := '(SELECT app.is_operator())';
  readable constant text := '(SELECT app.readable_parishes())::text[]';
  writable constant text := '(SELECT app.writable_parishes())::text[]';
BEGIN
  FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'public' LOOP
    EXECUTE format('ALTER TABLE public.%I ENABLE ROW LEVEL SECURITY', t);
  END LOOP;

  -- Parish-scoped tables.
  FOREACH t IN ARRAY ARRAY['priests','baptisms','confirmations','first_communions','marriages','funerals','masses',
    'mass_schedules','intentions','intention_types','families','family_members','family_roles','family_audit_logs',
    'family_card_versions','family_card_people','family_card_couples','family_card_children',
    'family_card_other_residents','offerings','offering_categories','fundraising_campaigns','newsletter_campaigns']
  LOOP
    EXECUTE format('CREATE POLICY read ON public.%I FOR SELECT TO authenticated USING (%s OR parish_id = ANY (%s))',
                   t, op, readable);
    EXECUTE format('CREATE POLICY add ON public.%I FOR INSERT TO authenticated WITH CHECK (%s OR parish_id = ANY (%s))',
                   t, op, writable);
    EXECUTE format('CREATE POLICY change ON public.%I FOR UPDATE TO authenticated USING (%s OR parish_id = ANY (%s))
                    WITH CHECK (%s OR parish_id = ANY (%s))', t, op, writable, op, writable);
    EXECUTE format('CREATE POLICY remove ON public.%I FOR DELETE TO authenticated USING (%s OR parish_id = ANY (%s))',
                   t, op, writable);
  END LOOP;

  -- The parish itself, scoped by id; creation rules live in the t3_rules triggers.
  FOREACH t IN ARRAY ARRAY['parishes', 'parish_configurations'] LOOP
    -- user_id: a row just created by the caller is theirs before any list is recomputed.
    EXECUTE format('CREATE POLICY read ON public.%I FOR SELECT TO authenticated
                    USING (%s OR user_id = (SELECT auth.uid()) OR id = ANY (%s))', t, op, readable);
    EXECUTE format('CREATE POLICY change ON public.%I FOR UPDATE TO authenticated USING (%s OR id = ANY (%s))
                    WITH CHECK (%s OR id = ANY (%s))', t, op, writable, op, writable);
    EXECUTE format('CREATE POLICY remove ON public.%I FOR DELETE TO authenticated USING (%s OR id = ANY (%s))',
                   t, op, writable);
  END LOOP;

  -- Rows of one account.
  FOREACH t IN ARRAY ARRAY['support_tickets', 'module_settings', 'document_settings', 'two_factor_auth'] LOOP
    EXECUTE format('CREATE POLICY read ON public.%I FOR SELECT TO authenticated USING (%s OR user_id = (SELECT auth.uid()))', t, op);
    CONTINUE WHEN t = 'support_tickets';
    EXECUTE format('CREATE POLICY change ON public.%I FOR UPDATE TO authenticated USING (%s OR user_id = (SELECT auth.uid()))
                    WITH CHECK (%s OR user_id = (SELECT auth.uid()))', t, op, op);
    EXECUTE format('CREATE POLICY remove ON public.%I FOR DELETE TO authenticated USING (%s OR user_id = (SELECT auth.uid()))', t, op);
  END LOOP;
  FOREACH t IN ARRAY ARRAY['module_settings', 'document_settings', 'two_factor_auth'] LOOP
    EXECUTE format('CREATE POLICY add ON public.%I FOR INSERT TO authenticated WITH CHECK (%s OR user_id = (SELECT auth.uid()))', t, op);
  END LOOP;
END $$;

CREATE POLICY add ON public.parishes FOR INSERT TO authenticated
  WITH CHECK ((SELECT app.is_operator())
              OR (user_id = (SELECT auth.uid()) AND NOT app.is_foreign_default_parish(id)));
CREATE POLICY add ON public.parish_configurations FOR INSERT TO authenticated
  WITH CHECK ((SELECT app.is_operator()) OR user_id = (SELECT auth.uid()) OR app.can_write(id));

-- A ticket names its sender's own address (or none; compared trimmed and lower-cased, as
-- addresses) and at most a parish the sender can read.
CREATE POLICY add ON public.support_tickets FOR INSERT TO authenticated
  WITH CHECK ((SELECT app.is_operator())
              OR (user_id = (SELECT auth.uid())
                  AND lower(btrim(coalesce(user_email, ''))) IN ('', lower(btrim(auth.email())))
                  AND (parish_id IS NULL OR app.can_read(parish_id))));

-- An update keeps a ticket within what its insert allows: it cannot be moved to another
-- sender's address or to a parish the sender cannot read.
CREATE POLICY change ON public.support_tickets FOR UPDATE TO authenticated
  USING ((SELECT app.is_operator()) OR user_id = (SELECT auth.uid()))
  WITH CHECK ((SELECT app.is_operator())
              OR (user_id = (SELECT auth.uid())
                  AND lower(btrim(coalesce(user_email, ''))) IN ('', lower(btrim(auth.email())))
                  AND (parish_id IS NULL OR app.can_read(parish_id))));

-- Tickets are removed by the support team only; a sender's delete removes nothing.
CREATE POLICY remove ON public.support_tickets FOR DELETE TO authenticated
  USING ((SELECT app.is_operator()));

-- Campaign children follow their campaign's parish.
CREATE POLICY read ON public.campaign_milestones FOR SELECT TO authenticated
  USING ((SELECT app.is_operator()) OR app.campaign_parish(campaign_id) = ANY ((SELECT app.readable_parishes())::text[]));
CREATE POLICY write ON public.campaign_milestones FOR ALL TO authenticated
  USING ((SELECT app.is_operator()) OR app.campaign_parish(campaign_id) = ANY ((SELECT app.writable_parishes())::text[]))
  WITH CHECK ((SELECT app.is_operator()) OR app.campaign_parish(campaign_id) IS NULL
              OR app.campaign_parish(campaign_id) = ANY ((SELECT app.writable_parishes())::text[]));
CREATE POLICY read ON public.donor_wall_entries FOR SELECT TO authenticated
  USING ((SELECT app.is_operator()) OR app.campaign_parish(campaign_id) = ANY ((SELECT app.readable_parishes())::text[]));
CREATE POLICY write ON public.donor_wall_entries FOR ALL TO authenticated
  USING ((SELECT app.is_operator())) WITH CHECK ((SELECT app.is_operator()));

-- Grants: one's own, those of parishes one owns; rules for new grants in app.grant_rules.
CREATE POLICY read ON public.user_parish_permissions FOR SELECT TO authenticated
  USING ((SELECT app.is_operator()) OR user_id = (SELECT auth.uid()) OR parish_id = ANY ((SELECT app.owned_parishes())::text[]));
CREATE POLICY add ON public.user_parish_permissions FOR INSERT TO authenticated
  WITH CHECK ((SELECT app.is_operator()) OR granted_by = (SELECT auth.uid()));
CREATE POLICY change ON public.user_parish_permissions FOR UPDATE TO authenticated
  USING ((SELECT app.is_operator()) OR parish_id = ANY ((SELECT app.owned_parishes())::text[]))
  WITH CHECK ((SELECT app.is_operator())
              OR (parish_id = ANY ((SELECT app.owned_parishes())::text[])
                  AND (permission_level <> 'owner'
                       OR (user_id = (SELECT auth.uid()) AND app.parish_owner(parish_id) = (SELECT auth.uid())))));
CREATE POLICY remove ON public.user_parish_permissions FOR DELETE TO authenticated
  USING ((SELECT app.is_operator()) OR parish_id = ANY ((SELECT app.owned_parishes())::text[]));

-- The directory: everyone reads (the gateway hides registered_user_email from non-operators).
CREATE POLICY read ON public.parishes_directory FOR SELECT TO authenticated USING (true);
CREATE POLICY write ON public.parishes_directory FOR ALL TO authenticated
  USING ((SELECT app.is_operator())) WITH CHECK ((SELECT app.is_operator()));

-- Operators' records; written only by triggers and procedures.
CREATE POLICY read ON public.audit_logs FOR SELECT TO authenticated
  USING ((SELECT app.is_operator()) OR parish_id = ANY ((SELECT app.readable_parishes())::text[]));
CREATE POLICY read ON public.donations FOR SELECT TO authenticated
  USING ((SELECT app.is_operator()) OR parish_id = ANY ((SELECT app.readable_parishes())::text[]));
CREATE POLICY read ON public.system_incidents FOR SELECT TO authenticated USING ((SELECT app.is_operator()));
CREATE POLICY change ON public.system_incidents FOR UPDATE TO authenticated
  USING ((SELECT app.is_operator())) WITH CHECK ((SELECT app.is_operator()));
CREATE POLICY read ON public.parish_daily_backups FOR SELECT TO authenticated USING ((SELECT app.is_operator()));
