# Reference figures of BinningCredit_test.cpp. Run from the repository root: Rscript workbench/scorecard/testdata/binning_credit.R
# The demos as committed (the main job retrains demos/ in place): the pristine copy of a configured build.
demos <- Sys.getenv("KOR_DEMOS_DIR", "build-test/pristine/demos")
d <- read.csv(file.path(demos, "credit.csv"))
inputs <- c("Age","Income","YearsAtAddress","DelinquentPayments","CreditCards","LoanAmount","ShoeSize")
cat_in <- c(FALSE,FALSE,FALSE,FALSE,TRUE,FALSE,FALSE)
y <- ifelse(d$Bad == 1, 1, -1)
Tn <- sum(y==1); Fn <- sum(y==-1)
woe <- function(t,f) log(((t+0.5)/(f+0.5))*((Fn+0.5)/(Tn+0.5)))
scale1 <- function(v) { lo <- min(v, na.rm=TRUE); hi <- max(v, na.rm=TRUE); s <- ((v-lo)/(hi-lo)-0.5)*2; s[is.na(s)] <- -2; s }
# One pass over values in pass order: equal values never part, missing parts from the
# rest, a one-class bin does not close between two records of its class, else a bin
# closes at minSize records while bins are left.
pass <- function(v, yy, nb, nmiss) {
  k <- length(v); minSize <- max(2, (k-nmiss) %/% nb); maxB <- if (nmiss > 0) nb+1 else nb
  g <- integer(k); number <- 1; tb <- 0; fb <- 0
  for (i in 1:k) { g[i] <- number; if (yy[i]==1) tb <- tb+1 else fb <- fb+1
    if (i == k) break
    cl <- if (v[i]==v[i+1]) FALSE else if (nb <= 0) TRUE else if ((v[i]==-2) != (v[i+1]==-2)) TRUE else
      if ((tb==0 || fb==0) && yy[i]==yy[i+1]) FALSE else (number < maxB && tb+fb >= minSize)
    if (cl) { number <- number+1; tb <- 0; fb <- 0 } }
  g }
binstats <- function(v, yy, g) {
  do.call(rbind, lapply(split(seq_along(v), g), function(p) { t <- sum(yy[p]==1); f <- sum(yy[p]==-1); w <- woe(t,f)
    lo <- min(p); hi <- max(p)
    data.frame(p=t/(t+f), x=NA, term=(t/Tn-f/Fn)*w, n=t+f, woe=w, pos=(lo+hi)%/%2, first=lo, last=hi) })) }
res <- list()
for (j in seq_along(inputs)) {
  v <- scale1(d[[inputs[j]]]); o <- order(v); vs <- v[o]; ys <- y[o]; nmiss <- sum(vs == -2)
  nb <- if (cat_in[j]) 0 else 20
  up <- binstats(vs, ys, pass(vs, ys, nb, nmiss))
  up$x <- vs[up$pos]; up$lo <- vs[up$first]; up$hi <- vs[up$last]
  rv <- rev(vs); ry <- rev(ys); gd <- pass(rv, ry, nb, nmiss)
  # down bins: positions in ascending order for the middle value
  k <- length(vs); down <- binstats(rv, ry, gd)
  lo <- k + 1 - down$last; hi <- k + 1 - down$first
  down$x <- vs[(lo+hi)%/%2]; down$lo <- vs[lo]; down$hi <- vs[hi]
  res[[j]] <- list(iv=(sum(up$term)+sum(down$term))/2, up=up, down=down, miss=100*nmiss/k)
}
iv <- sapply(res, function(r) r$iv)
cat("iv:", sprintf("%.17g", iv), "\n")
cat("miss:", sprintf("%.17g", sapply(res, function(r) r$miss)), "\n")
cat("rows:", order(-iv, -seq_along(iv)), "\n")
profile <- function(r, categorical) {
  e <- rbind(r$up, r$down); pure <- e$p == 0 | e$p == 1
  ex <- ifelse(pure, e$lo, e$x); extra <- e[pure,]; extra$x <- extra$hi
  ent <- rbind(transform(e, x=ex), extra); ranges <- e[pure, c("lo","hi")]
  ent <- ent[order(ent$x),]; keep <- logical(nrow(ent)); last <- NA
  for (i in seq_len(nrow(ent))) { x <- ent$x[i]
    inside <- nrow(ranges) > 0 && any(x > ranges$lo & x < ranges$hi)
    if (i == 1 || !(x == last || inside)) { keep[i] <- TRUE; last <- x } }
  p <- ent[keep,]; if (categorical) p <- p[order(p$woe),]; p }
for (j in c(4,5)) { p <- profile(res[[j]], cat_in[j]); cat(inputs[j], "\n")
  for (i in seq_len(nrow(p))) cat(sprintf("{%.17g, %.17g, %.17g},\n", p$x[i], p$p[i], p$woe[i])) }
cat("bins up DelinquentPayments", nrow(res[[4]]$up), "down", nrow(res[[4]]$down), "\n")
