CREATE TABLE public.products (
    id bigint NOT NULL,
    category_id integer NOT NULL,
    sku character varying(32) NOT NULL,
    name character varying(255) NOT NULL,
    description text,
    price numeric(10,2) NOT NULL,
    stock integer DEFAULT 0 NOT NULL,
    tags text[] DEFAULT '{}'::text[] NOT NULL
);
